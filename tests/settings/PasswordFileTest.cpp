/*
 * Checks that PasswordFile writes entries the way libpq reads them, using libpq itself as the
 * judge: passwordLibpqFinds starts a connection and asks libpq which password it picked from the
 * file. initTestCase points PGPASSFILE at one file in a temporary folder and sets PGUSER, and
 * cleanup deletes that file after every test function, so each test starts with no file unless it
 * writes one. The tests cover escaping, the exact bytes of a stored line, replacing and ordering
 * lines among existing ones, file rights, error text and the default path.
 */
#include "core/RuntimeError.h"
#include "settings/PasswordFile.h"
#include "settings/ServerAddress.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <sys/stat.h>

#include <vector>

namespace {

// The password defaults to empty, which fits lookups that should only read the file and not store
// anything.
ServerAddress address(const QString &host, int port, const QString &database, const QString &user,
                      const QString &password = {})
{
    ServerAddress result;
    result.host = host;
    result.port = port;
    result.database = database;
    result.user = user;
    result.password = password;
    return result;
}

// The password libpq itself takes from its password file for a connection to address that gives
// none. Nothing needs to answer: libpq reads the file before it connects, and the host name is
// only matched, never looked up, as the connection goes to the loopback address.
QString passwordLibpqFinds(const ServerAddress &server)
{
    // These byte arrays own the strings whose pointers go into values, so they must outlive the
    // PQconnectStartParams call.
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     database = server.database.toUtf8(), user = server.user.toUtf8();
    // keys and values are parallel arrays: the value at each index belongs to the key at the same
    // index.
    std::vector<const char *> keys{"host", "hostaddr", "port", "dbname"};
    std::vector<const char *> values{host.constData(), "127.0.0.1", port.constData(),
                                     database.constData()};
    // Without a user key libpq falls back to its default user, which initTestCase sets through
    // PGUSER to "inspector"; the "no user" data row relies on this.
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    // PQconnectStartParams stops reading both arrays at the first null key, so both need a
    // terminating null.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname is 0, so the dbname value is taken as a plain database name and never parsed
    // as a connection string.
    PGconn *connection = PQconnectStartParams(keys.data(), values.data(), 0);
    // When libpq found no password this yields an empty string, which is what narrowsWiderRights
    // expects for a file libpq ignores.
    const QString password = QString::fromUtf8(PQpass(connection));
    PQfinish(connection);
    return password;
}

// Masking with 07777 keeps only the permission bits and drops the file type, so a stored file
// compares equal to mode_t(0600); a failed stat gives 0, which never matches.
mode_t modeOf(const QString &file)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class PasswordFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Always the same file, and PGPASSFILE points at it, so PasswordFile and libpq both work on
    // what the tests write here.
    QString path() const { return dir.filePath(QStringLiteral("pgpass")); }
    // The rights are set with chmod after writing, so each test controls them regardless of the
    // umask; the default 0600 is narrow enough for libpq to read the file.
    void writeFile(const QByteArray &content, mode_t mode = 0600)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode), 0);
    }
    QByteArray fileContent() const
    {
        QFile file(path());
        // A missing file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The language decides the text of resString, which failureNamesTheFile compares against; the
    // environment set here stays in force for the whole run.
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("en"));
        qputenv("PGPASSFILE", QFile::encodeName(path()));
        qputenv("PGUSER", "inspector");
    }
    void cleanup() { QFile::remove(path()); }

    void escapesAsLibpqReads()
    {
        // "a:b\\c" is a:b\c, and both the colon and the backslash get a backslash in front, giving
        // a\:b\\c; text with neither stays as it is.
        QCOMPARE(PasswordFile::escaped(QStringLiteral("a:b\\c")), QStringLiteral("a\\:b\\\\c"));
        QCOMPARE(PasswordFile::escaped(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    void storedWhereLibpqFindsIt_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("line");
        // Each row gives the host, user and password to store plus the exact line expected; the
        // port 6543 and the database lumetra4 are fixed in the test function.
        QTest::newRow("plain") << "db.example"
                               << "pruefer"
                               << "geheim"
                               << QByteArray("db.example:6543:lumetra4:pruefer:geheim\n");
        // The IPv6 host ::1 has its colons escaped like any other field, and so does the colon
        // that ends the password.
        QTest::newRow("colons and backslashes") << "::1"
                                                << "pr:ue\\fer"
                                                << "a:b\\c:"
                                                << QByteArray("\\:\\:1:6543:lumetra4:pr\\:ue\\\\fer"
                                                              ":a\\:b\\\\c\\:\n");
        // An empty user is stored as the user libpq would default to, the PGUSER value set in
        // initTestCase.
        QTest::newRow("no user: the default one") << "db.example"
                                                  << ""
                                                  << "pw"
                                                  << QByteArray("db.example:6543:lumetra4:"
                                                                "inspector:pw\n");
        // Text beyond ASCII goes into the file as UTF-8 bytes.
        QTest::newRow("beyond ASCII")
            << "db.example"
            << "Prüfer"
            << "Schlüssel"
            << QStringLiteral("db.example:6543:lumetra4:Prüfer:Schlüssel\n").toUtf8();
    }
    void storedWhereLibpqFindsIt()
    {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, line);
        const ServerAddress server = address(host, 6543, QStringLiteral("lumetra4"), user,
                                             password);
        // cleanup removed the file, so this store creates it.
        PasswordFile(path()).store(server);
        QCOMPARE(fileContent(), line);
        QCOMPARE(modeOf(path()), mode_t(0600));
        // Reading the line back through libpq proves the escaping is the one libpq undoes.
        QCOMPARE(passwordLibpqFinds(server), password);
    }

    void replacesItsLineAndKeepsEveryOther()
    {
        // The file mixes a comment, a blank line, CRLF endings, a matching line, a later duplicate
        // of it and a last line without a break.
        const QByteArray before = "# hand-written\r\n"
                                  "\n"
                                  "other:5432:lumetra4:pruefer:first\r\n"
                                  "db:5432:lumetra4:pruefer:old\n"
                                  "db:5432:archive:pruefer:second\n"
                                  "db:5432:lumetra4:pruefer:old duplicate\n"
                                  "db:5432:lumetra4:chef:third";
        writeFile(before);
        const ServerAddress server = address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                                             QStringLiteral("pruefer"), QStringLiteral("new"));
        PasswordFile(path()).store(server);
        // The first matching line is replaced in place and ends in "\n", the later duplicate is
        // dropped, and every other line keeps its bytes, including the CRLF endings and the
        // missing final break.
        QCOMPARE(fileContent(), QByteArray("# hand-written\r\n"
                                           "\n"
                                           "other:5432:lumetra4:pruefer:first\r\n"
                                           "db:5432:lumetra4:pruefer:new\n"
                                           "db:5432:archive:pruefer:second\n"
                                           "db:5432:lumetra4:chef:third"));
        QCOMPARE(passwordLibpqFinds(server), QStringLiteral("new"));
        // A line for another user on the same server still gives that user's password.
        QCOMPARE(passwordLibpqFinds(address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                                            QStringLiteral("chef"))),
                 QStringLiteral("third"));
    }

    void addedAtTheEndOfALastLineWithoutBreak()
    {
        // The last line has no break, so store must add one before appending; otherwise the new
        // entry would join the old line.
        writeFile("other:5432:lumetra4:pruefer:first");
        PasswordFile(path()).store(address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                                           QStringLiteral("pruefer"), QStringLiteral("new")));
        QCOMPARE(fileContent(), QByteArray("other:5432:lumetra4:pruefer:first\n"
                                           "db:5432:lumetra4:pruefer:new\n"));
    }

    // libpq takes the first line that matches: a line for every server must not hide the new one.
    void goesBeforeAWildcardThatWouldHideIt()
    {
        writeFile("# all servers\n*:*:*:pruefer:general\ndb:5432:lumetra4:pruefer:old\n");
        const ServerAddress server = address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                                             QStringLiteral("pruefer"), QStringLiteral("new"));
        PasswordFile(path()).store(server);
        // The new line takes the place before the first wildcard line that would match it, and the
        // old matching line further down is removed.
        QCOMPARE(fileContent(), QByteArray("# all servers\ndb:5432:lumetra4:pruefer:new\n"
                                           "*:*:*:pruefer:general\n"));
        QCOMPARE(passwordLibpqFinds(server), QStringLiteral("new"));
        // The wildcard line still serves hosts that have no line of their own.
        QCOMPARE(passwordLibpqFinds(address(QStringLiteral("elsewhere"), 5432,
                                            QStringLiteral("lumetra4"), QStringLiteral("pruefer"))),
                 QStringLiteral("general"));
    }

    // libpq ignores a password file that others may read.
    void narrowsWiderRights()
    {
        const ServerAddress server = address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                                             QStringLiteral("pruefer"), QStringLiteral("new"));
        writeFile("db:5432:lumetra4:pruefer:old\n", 0644);
        // With mode 0644, libpq ignores the file, so no password is found before store runs.
        QCOMPARE(passwordLibpqFinds(server), QString());
        PasswordFile(path()).store(server);
        // store narrowed the rights of the existing file to 0600, which lets libpq read it again.
        QCOMPARE(modeOf(path()), mode_t(0600));
        QCOMPARE(passwordLibpqFinds(server), QStringLiteral("new"));
    }

    void failureNamesTheFile()
    {
        // The folder "missing" does not exist, so writing the file there must fail.
        const QString unreachable = dir.filePath(QStringLiteral("missing/pgpass"));
        try {
            PasswordFile(unreachable)
                .store(address(QStringLiteral("db"), 5432, QStringLiteral("lumetra4"),
                               QStringLiteral("pruefer"), QStringLiteral("Geheimnis")));
            // Only reached if store returns without throwing.
            QFAIL("stored in a folder that does not exist");
        } catch (const RuntimeErrorException &e) {
            // The path fills the first argument of the message and the second is left empty;
            // startsWith accepts whatever the real message adds after that text.
            QVERIFY(e.error().description.startsWith(
                resString(TextId::ErrorPasswordNotStored).arg(unreachable, QString())));
            // The password must not leak into the error text.
            QVERIFY(!e.error().description.contains(QStringLiteral("Geheimnis")));
        }
        // A failed store leaves no file behind.
        QVERIFY(!QFile::exists(unreachable));
    }

    void defaultPathFollowsTheEnvironment()
    {
        // With PGPASSFILE set by initTestCase the default path is that file; without it, it is
        // .pgpass in the home folder. The variable is set again afterwards for any later test.
        QCOMPARE(PasswordFile::defaultPath(), path());
        qunsetenv("PGPASSFILE");
        QCOMPARE(PasswordFile::defaultPath(), QDir::home().filePath(QStringLiteral(".pgpass")));
        qputenv("PGPASSFILE", QFile::encodeName(path()));
    }
};

QTEST_GUILESS_MAIN(PasswordFileTest)
#include "PasswordFileTest.moc"
