#include "DbFixture.h"

#include "database/DatabaseSession.h"
#include "text/StringTable.h"
#include "database/UserRoster.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <cstdio>
#include <memory>

class UserRosterTest : public QObject
{
    Q_OBJECT
private:
    static QStringList computers(Database &db)
    {
        auto roster = OpenUserRoster(db);
        QStringList names;
        for (; roster && !roster->eof(); roster->moveNext())
            names << TrimAtNul(roster->value(0).toString());
        return names;
    }

private slots:
    void trimAtNul_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("padded") << QString::fromUtf8("pc1\0\0\0", 6) << "pc1";
        QTest::newRow("no NUL") << "pc1" << "";
        QTest::newRow("NUL first is skipped") << QString::fromUtf8("\0ab\0", 4)
                                              << QString::fromUtf8("\0ab", 3);
    }
    void trimAtNul()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(TrimAtNul(text), trimmed);
    }

    void twoProgramsShareTheFileAndADeadOneLeavesNoEntry()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        Database db;
        db.open(Database::BuildConnectionString(path));
        const QString host = QSysInfo::machineHostName();
        QCOMPARE(computers(db), QStringList{host});

        QProcess other;
        other.start(QStringLiteral(HOLD_DATABASE), {path});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("open"));
        // Once per connection: this program's and the other one's.
        QCOMPARE(computers(db), (QStringList{host, host}));
        Database second;
        second.open(Database::BuildConnectionString(path));
        QCOMPARE(computers(db).size(), 3);
        second.close();
        QCOMPARE(computers(db).size(), 2);

        other.kill();
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(computers(db), QStringList{host});
        // Freed records are reused: the roster never grows past the most connections at once.
        second.open(Database::BuildConnectionString(path));
        QCOMPARE(computers(db).size(), 2);
        QCOMPARE(QFileInfo(UserRoster::rosterFile(path)).size(), 3 * UserRoster::recordSize);
    }

    // A program that opens the file while another one replaces it (the compaction) waits at the
    // roster's entry gate and then opens the new file, never the one that was thrown away.
    void connectionWaitsWhileTheFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = DbFixture::v3(dir);
        const QString replacement = dir.filePath(QStringLiteral("replacement.db"));
        QVERIFY(QFile::copy(path, replacement));
        auto gate = std::make_unique<UserRoster::ExclusiveEntry>(path);
        QProcess other;
        other.start(QStringLiteral(HOLD_DATABASE), {path});
        QVERIFY(other.waitForStarted());
        // Whether or not it has reached the gate yet, it cannot be past it.
        QVERIFY(!other.waitForReadyRead(1000));
        QVERIFY(UserRoster::entries(path).isEmpty());
        QVERIFY(::rename(QFile::encodeName(replacement).constData(),
                         QFile::encodeName(path).constData()) == 0);
        gate.reset();
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("open"));
        QCOMPARE(UserRoster::entries(path).size(), 1);
        // Every descriptor it holds on the database is the new file's.
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(other.processId()));
        QStringList onDatabase;
        for (const QFileInfo &link : descriptors.entryInfoList(QDir::System | QDir::Files)) {
            const QString target = link.symLinkTarget();
            if (target.startsWith(path))
                onDatabase << target;
        }
        other.kill();
        QVERIFY(other.waitForFinished(10000));
        QVERIFY(!onDatabase.isEmpty());
        for (const QString &target : onDatabase)
            QVERIFY2(!target.endsWith(QStringLiteral("(deleted)")), qPrintable(target));
    }
};

QTEST_GUILESS_MAIN(UserRosterTest)
#include "UserRosterTest.moc"
