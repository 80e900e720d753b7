/*
 * Tests of DatabaseChoice::apply, which switches a program between its database file and a
 * database server. ChoiceWorld builds a temporary home with a database file marked "old", an open
 * session on it and settings, then hands them to the DatabaseChoice under test. Each test feeds
 * apply an OptionsChoices and checks what it returned, what ScriptedQuestions recorded as
 * information and failures, the settings file, the password file and where the session ended up.
 * Unreachable servers point at a closed loopback port, while the one case needing a real server is
 * skipped unless TestServer::wanted(). initTestCase points PGPASSFILE at a temporary file, so
 * password storage can be checked there.
 */
#include "OptionsFixture.h"
#include "ScriptedQuestions.h"

#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "database/ServerCheck.h"
#include "options/DatabaseChoice.h"
#include "options/OptionsChoices.h"
#include "options/ServerFields.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "support/ClosedPort.h"
#include "support/TestServer.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program on its database file "old", with the options logic that switches it.
struct ChoiceWorld
{
    // Runs after all members are built, so the choice already holds references to the session,
    // locations, settings and questions before the session is opened.
    ChoiceWorld()
    {
        OptionsFixture::createDatabase(locations.dbFile, QStringLiteral("old"));
        // The session opens on the file with the "old" marker, which differenceFromTheOldFile uses
        // as the starting state.
        openProgramDatabase(session, programConnectionString(locations));
    }

    // Gives an empty array when the file cannot be opened, for example when it was never written,
    // so before/after comparisons still work.
    QByteArray iniContent() const
    {
        QFile file(ini.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What differs from working on the old file with settings that choose it; empty when
    // nothing does.
    QString differenceFromTheOldFile()
    {
        // The checks run from the settings towards the session, so the first difference found is
        // the one reported.
        if (locations.server)
            return QStringLiteral("the locations name a server");
        if (ServerAddress::read(ini))
            return QStringLiteral("the settings choose a server");
        if (!session.dbConnection.isOpen() || !session.rsKunden)
            return QStringLiteral("the session is closed");
        // Canonical paths are compared so that different spellings of the same file count as
        // equal.
        if (QFileInfo(session.dbConnection.filePath()).canonicalFilePath()
            != QFileInfo(locations.dbFile).canonicalFilePath())
            return QStringLiteral("the session is on ") + session.dbConnection.filePath();
        // Last, the marker written at creation tells the "old" file apart from another database at
        // the same path.
        return OptionsFixture::markerOf(session.dbConnection) == QLatin1String("old")
                   ? QString()
                   : QStringLiteral("the session is on another database");
    }

    // Members are built in declaration order: the directory first, then the locations inside it,
    // the settings file, the session and questions, and last the choice that refers to them all.
    QTemporaryDir home;
    FileLocations locations{home.path()};
    IniFile ini{locations.iniFile()};
    DatabaseSession session;
    ScriptedQuestions questions;
    DatabaseChoice choice{session, locations, ini, questions};
};

// A loopback port found closed once for the whole run; initTestCase fails the run if none was
// found.
const int closedPort = closedLoopbackPort();

// Fields in order: host, port, database, user, password. Nothing listens on the port, so any
// connection attempt fails.
ServerFields unreachableServer(const QString &password = {})
{
    return {QStringLiteral("127.0.0.1"), QString::number(closedPort), QStringLiteral("lumetra4"),
            QStringLiteral("pruefer"), password};
}

QString unreachableMessage()
{
    return resString(TextId::ErrorServerUnreachable)
        .arg(QStringLiteral("127.0.0.1:%1").arg(closedPort));
}

// Choices that select the server and leave everything else at its default.
OptionsChoices serverChosen(const ServerFields &fields)
{
    OptionsChoices choices;
    choices.useServer = true;
    choices.server = fields;
    return choices;
}

} // namespace

class DatabaseChoiceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_passwords;
    QString passwordFile() const { return m_passwords.filePath(QStringLiteral("pgpass")); }

private slots:
    // English texts make the resString comparisons fixed. PGPASSFILE is the PostgreSQL client's
    // password file variable, so passwords land in this test's temporary directory and not in the
    // user's file.
    void initTestCase()
    {
        QVERIFY(closedPort > 0);
        StringTable::setLanguage(QStringLiteral("en"));
        qputenv("PGPASSFILE", QFile::encodeName(passwordFile()));
    }

    // An expected port of 0 means the typed text must be refused as an invalid port.
    void portsFromOneTo65535_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("port");
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        // Blanks around the digits are accepted, so " 5433 " gives 5433.
        QTest::newRow("blanks around") << " 5433 " << 5433;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("beyond") << "65536" << 0;
        QTest::newRow("negative") << "-5432" << 0;
        QTest::newRow("not a number") << "54x" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void portsFromOneTo65535()
    {
        QFETCH(QString, typed);
        QFETCH(int, port);
        ServerFields fields = unreachableServer();
        fields.port = typed;
        // problem() is empty for a valid port and the port error otherwise; only a valid text is
        // turned into an address port.
        QCOMPARE(fields.problem(), port ? QString() : resString(TextId::ErrorServerPortInvalid));
        if (port)
            QCOMPARE(fields.address().port, port);
    }

    // Fields that name no server change nothing, not even with a password typed.
    void fieldsAreCheckedFirst_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("message");
        const int noHost = int(TextId::ErrorServerHostMissing);
        const int badPort = int(TextId::ErrorServerPortInvalid);
        const int noDatabase = int(TextId::ErrorServerDatabaseNameMissing);
        QTest::newRow("no host") << ""
                                 << "5432"
                                 << "lumetra4" << noHost;
        QTest::newRow("blank host") << "  "
                                    << "5432"
                                    << "lumetra4" << noHost;
        QTest::newRow("port 0") << "db"
                                << "0"
                                << "lumetra4" << badPort;
        QTest::newRow("port 65536") << "db"
                                    << "65536"
                                    << "lumetra4" << badPort;
        QTest::newRow("no port") << "db"
                                 << ""
                                 << "lumetra4" << badPort;
        QTest::newRow("no database") << "db"
                                     << "5432"
                                     << "" << noDatabase;
        QTest::newRow("blank database") << "db"
                                        << "5432"
                                        << " " << noDatabase;
    }
    void fieldsAreCheckedFirst()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, database);
        QFETCH(int, message);
        ChoiceWorld world;
        const QByteArray iniBefore = world.iniContent();
        // A password is typed even though the fields are invalid, to show that the fields are
        // checked before anything is written.
        OptionsChoices choices = serverChosen(
            {host, port, database, QStringLiteral("pruefer"), QStringLiteral("Geheim")});
        QVERIFY(!world.choice.apply(choices));
        // Exactly one message is shown, the one for the invalid field, and no failure is reported.
        QCOMPARE(world.questions.informed, QStringList{resString(TextId(message))});
        QVERIFY(world.questions.failures.isEmpty());
        QCOMPARE(world.differenceFromTheOldFile(), QString());
        QCOMPARE(world.iniContent(), iniBefore);
        QVERIFY(!QFile::exists(passwordFile()));
        // The dialog shows the file in use again.
        QVERIFY(!choices.useServer);
        QCOMPARE(choices.server, ServerFields::from(std::nullopt));
    }

    // The settings choose the server before it is opened; it cannot be, so they choose the
    // file again and the session is back on it.
    void unreachableServerLeavesEverythingOnTheFile()
    {
        ChoiceWorld world;
        OptionsChoices choices = serverChosen(unreachableServer());
        // The server cannot be reached, so apply fails, reports one failure naming host and port,
        // and leaves the session on the old file.
        QVERIFY(!world.choice.apply(choices));
        QCOMPARE(world.questions.failures.size(), 1);
        QVERIFY2(world.questions.failures.first().description.contains(
                     QStringLiteral("127.0.0.1:%1").arg(closedPort)),
                 qPrintable(world.questions.failures.first().description));
        QVERIFY(world.questions.informed.isEmpty());
        QCOMPARE(world.differenceFromTheOldFile(), QString());
        QVERIFY(!choices.useServer);
    }

    // A typed password is tried first: the server's answer is all the user hears, and neither
    // the password file nor the settings are touched.
    void passwordForAnUnreachableServerIsNotKept()
    {
        ChoiceWorld world;
        const QByteArray iniBefore = world.iniContent();
        // With a password typed, the connection is tried before anything is stored.
        OptionsChoices choices = serverChosen(unreachableServer(QStringLiteral("Geheim")));
        QVERIFY(!world.choice.apply(choices));
        QCOMPARE(world.questions.failures.size(), 1);
        // The single failure is exactly the unreachable message and nothing else.
        QCOMPARE(world.questions.failures.first().description, unreachableMessage());
        QCOMPARE(world.differenceFromTheOldFile(), QString());
        QCOMPARE(world.iniContent(), iniBefore);
        QVERIFY(!QFile::exists(passwordFile()));
        // The typed password is cleared from the choices as well.
        QVERIFY(choices.server.password.isEmpty());
    }

    void refusedWhileOtherWindowsAreOpen()
    {
        ChoiceWorld world;
        // The questions refuse the change, so apply stops before any check or message.
        world.questions.mayChangeDatabase = false;
        const QByteArray iniBefore = world.iniContent();
        OptionsChoices choices = serverChosen(unreachableServer(QStringLiteral("Geheim")));
        QVERIFY(!world.choice.apply(choices));
        QVERIFY(world.questions.failures.isEmpty());
        QVERIFY(world.questions.informed.isEmpty());
        QCOMPARE(world.differenceFromTheOldFile(), QString());
        QCOMPARE(world.iniContent(), iniBefore);
        QVERIFY(!choices.useServer);
    }

    void settingsThatCannotBeWrittenChangeNothing()
    {
        ChoiceWorld world;
        // A settings file that cannot be read is never written over.
        QVERIFY(QDir().mkpath(world.ini.path()));
        OptionsChoices choices = serverChosen(unreachableServer());
        QVERIFY(!world.choice.apply(choices));
        QCOMPARE(world.questions.failures.size(), 1);
        // The failure carries number 75, and its description names the settings path.
        QCOMPARE(world.questions.failures.first().number, 75);
        QVERIFY(world.questions.failures.first().description.contains(world.ini.path()));
        // The settings failure leaves both the locations and the session untouched, still on
        // "old".
        QVERIFY(!world.locations.server);
        QVERIFY(world.session.rsKunden);
        QCOMPARE(OptionsFixture::markerOf(world.session.dbConnection), QStringLiteral("old"));
    }

    // The server went down: the user goes back to the file.
    void backToTheFileFromAServerThatIsDown()
    {
        ChoiceWorld world;
        // Simulates a program started on a server that has gone down: the settings and locations
        // name the server and the session is closed.
        const ServerAddress server = unreachableServer().address();
        QVERIFY(ServerAddress::write(world.ini, server));
        world.locations.server = server;
        world.session.close();
        // Choices read from the current state select the server, with the fields taken from the
        // settings.
        OptionsChoices choices = OptionsChoices::from(Settings{}, world.locations);
        QVERIFY(choices.useServer);
        QCOMPARE(choices.server, unreachableServer());
        choices.useServer = false;
        // Switching back to the file succeeds, and the user is told which file is now in use.
        QVERIFY(world.choice.apply(choices));
        QVERIFY(world.questions.failures.isEmpty());
        QCOMPARE(world.questions.informed,
                 QStringList{resString(TextId::DatabaseFileChosen).arg(world.locations.dbFile)});
        QCOMPARE(world.differenceFromTheOldFile(), QString());
        QVERIFY(!choices.useServer);
    }

    // Neither works: the settings keep naming the server, and the user hears both reasons.
    void fileThatCannotBeOpenedKeepsTheServerChosen()
    {
        ChoiceWorld world;
        const ServerAddress server = unreachableServer().address();
        QVERIFY(ServerAddress::write(world.ini, server));
        world.locations.server = server;
        world.session.close();
        // Overwrites the database file with text that is not a database, so the switch back to it
        // fails too.
        QFile garbage(world.locations.dbFile);
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("no database");
        garbage.close();
        OptionsChoices choices = OptionsChoices::from(Settings{}, world.locations);
        choices.useServer = false;
        QVERIFY(!world.choice.apply(choices));
        // Two failures in order: the file first, then the server that was still chosen.
        QCOMPARE(world.questions.failures.size(), 2);
        QVERIFY(world.questions.failures.at(0).description.contains(world.locations.dbFile));
        QVERIFY(world.questions.failures.at(1).description.contains(
            QStringLiteral("127.0.0.1:%1").arg(closedPort)));
        QVERIFY(world.questions.informed.isEmpty());
        // The settings and locations keep naming the server, and the choices are reset to show it
        // again.
        QCOMPARE(ServerAddress::read(world.ini), std::optional<ServerAddress>(server));
        QCOMPARE(world.locations.server, std::optional<ServerAddress>(server));
        QVERIFY(choices.useServer);
        QCOMPARE(choices.server, unreachableServer());
    }

    // A switch to the server, then its password typed: kept, and the session stays.
    void passwordForTheServerInUseIsOnlyKept()
    {
        // Runs only when the test server is wanted; otherwise the case is skipped.
        if (!TestServer::wanted())
            QSKIP("needs the test server: DatabaseChoiceTest.server");
        const ServerAddress server = TestServer::freshDatabase();
        ChoiceWorld world;
        OptionsChoices choices = serverChosen(ServerFields::from(server));
        // The switch itself stores no password, so the password file does not exist yet.
        QVERIFY(world.choice.apply(choices));
        QCOMPARE(world.questions.failures.size(), 0);
        const QString hostAndPort = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
        QCOMPARE(
            world.questions.informed,
            QStringList{resString(TextId::DatabaseServerChosen).arg(server.database, hostAndPort)});
        QCOMPARE(ServerAddress::read(world.ini), std::optional<ServerAddress>(server));
        QCOMPARE(world.locations.server, std::optional<ServerAddress>(server));
        // A customer lookup through the session returns exactly one match on the server for "S-1",
        // showing the session works there.
        QCOMPARE(OptionsFixture::customerSeenOnServer(world.session, server, QStringLiteral("S-1")),
                 1);
        QVERIFY(!QFile::exists(passwordFile()));
        QVERIFY(choices.useServer);
        QCOMPARE(choices.server, ServerFields::from(server));

        // Applying again with only the password added changes no database and so returns false,
        // yet the connection is checked and the password is stored.
        choices.server.password = QStringLiteral("Geheim");
        QVERIFY(!world.choice.apply(choices));
        QCOMPARE(world.questions.failures.size(), 0);
        QCOMPARE(
            world.questions.informed.last(),
            resString(TextId::ServerConnectionWorks).arg(ServerCheck::run(server).serverVersion())
                + u'\n' + resString(TextId::ServerPasswordStored).arg(passwordFile()));
        QFile passwords(passwordFile());
        QVERIFY(passwords.open(QIODevice::ReadOnly));
        // One line in the PostgreSQL password file format host:port:database:user:password, for
        // example "db:5432:lumetra4:pruefer:Geheim".
        QCOMPARE(passwords.readAll(), (hostAndPort + u':' + server.database + u':' + server.user
                                       + QStringLiteral(":Geheim\n"))
                                          .toUtf8());
        // The password is kept only in the password file, never in the settings.
        QVERIFY(!world.iniContent().contains("Geheim"));
        // The session is still usable on the server after the password was stored.
        QCOMPARE(OptionsFixture::customerSeenOnServer(world.session, server, QStringLiteral("S-2")),
                 1);
    }
};

QTEST_GUILESS_MAIN(DatabaseChoiceTest)
#include "DatabaseChoiceTest.moc"
