/*
 * Checks Settings::load and Settings::save against INI files written into a temporary folder:
 * defaults when the frmMain section is missing, integer booleans, rejected values that keep their
 * defaults and are reported, the infrared folder default, and a save followed by a load. Reported
 * problems are gathered by a CapturingPresenter created before the load.
 */
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/CapturingPresenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class SettingsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Every call rewrites the same t.ini, so each call replaces the previous content.
    IniFile iniWith(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return IniFile(path);
    }

private slots:
    void defaultsWithoutFrmMain()
    {
        CapturingPresenter errors;
        // The file has a Pfade section but no frmMain section, so every value checked comes from
        // the defaults, and none of that is reported as an error.
        const Settings s = Settings::load(iniWith("[Pfade]\nDatenbank=/x\n"));
        QVERIFY(s.grafikmodusSchnell);
        QVERIFY(!s.deleteSyncedPruef);
        QVERIFY(s.autoCommPort);
        QCOMPARE(s.commPort, qint16(0));
        QCOMPARE(s.timeOut, qint16(3000));
        QVERIFY(errors.messages.isEmpty());
    }

    // 0 reads as false and any non-zero integer as true.
    void booleansAreNonZeroIntegers()
    {
        const Settings s = Settings::load(iniWith(
            "[frmMain]\nGrafikmodusSchnell=0\nDeleteSyncedPruef=1\nAutoCommPort=0\nCommPort=3\n"
            "TimeOut=700\n"));
        QVERIFY(!s.grafikmodusSchnell);
        QVERIFY(s.deleteSyncedPruef);
        QVERIFY(!s.autoCommPort);
        QCOMPARE(s.commPort, qint16(3));
        QCOMPARE(s.timeOut, qint16(700));
    }

    void nonNumericValueKeepsDefaultAndIsReported()
    {
        CapturingPresenter errors;
        // 70000 is outside the qint16 range of at most 32767, so it is rejected just like the
        // non-numeric value; each rejected value gives one message, and the message quotes the key
        // and value.
        const Settings s = Settings::load(iniWith("[frmMain]\nTimeOut=fast\nCommPort=70000\n"));
        QCOMPARE(s.timeOut, qint16(3000));
        QCOMPARE(s.commPort, qint16(0));
        QCOMPARE(errors.messages.size(), 2);
        QVERIFY(errors.messages.join(u'\n').contains(QStringLiteral("TimeOut=fast")));
    }

    // Without a folder set, the infrared files go to Infrarot/ of the home folder (never "/",
    // from which an import with deletion would take any LU4*.txt); it is made on first use.
    void infraredFolderDefault_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("folder"); // <dir> stands for the INI file's folder
        QTest::addColumn<bool>("made");
        QTest::newRow("not set") << QByteArray("[frmMain]\nTimeOut=700\n") << "<dir>/Infrarot/"
                                 << true;
        QTest::newRow("empty") << QByteArray("[frmMain]\nInfrarotPath=\n") << "<dir>/Infrarot/"
                               << true;
        QTest::newRow("set") << QByteArray("[frmMain]\nInfrarotPath=/srv/ir\n") << "/srv/ir"
                             << false;
    }
    void infraredFolderDefault()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, folder);
        QFETCH(bool, made);
        // The rows share one folder, so the folder is removed first; otherwise a folder made by an
        // earlier row would hide whether this load made it.
        QDir(dir.filePath(QStringLiteral("Infrarot"))).removeRecursively();
        const Settings s = Settings::load(iniWith(content));
        // With a folder set, load takes that path as it is and makes no folder.
        QCOMPARE(s.infrarotPath, QString(folder).replace(QStringLiteral("<dir>"), dir.path()));
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("Infrarot"))).isDir(), made);
    }

    void saveRoundTrips()
    {
        IniFile ini = iniWith("");
        Settings s;
        s.deleteSyncedPruef = true;
        s.timeOut = 9000;
        QVERIFY(s.save(ini));
        // True is written as -1.
        QCOMPARE(ini.read(QStringLiteral("frmMain"), QStringLiteral("DeleteSyncedPruef"), {}),
                 QStringLiteral("-1"));
        // -1 is non-zero, so it reads back as true.
        const Settings back = Settings::load(ini);
        QVERIFY(back.deleteSyncedPruef);
        QCOMPARE(back.timeOut, qint16(9000));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
