/*
 * Checks IniFile's reading and writing of one INI file in a temporary folder, and the settings
 * built on it: form positions and FileLocations. Each case writes the content it needs, and
 * cleanup deletes the file after each case so none sees another's file. refusalOfReadPaths turns
 * the RuntimeErrorException that readPaths throws into its description, or returns an empty string
 * when readPaths accepts the file. IniFile instances are built right before use, so each one reads
 * the file as it stands then.
 */
#include "settings/FileLocations.h"
#include "settings/FormPosition.h"
#include "settings/IniFile.h"
#include "core/RuntimeError.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class IniFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Every case uses this one path inside the shared temporary folder.
    QString path() const { return dir.filePath(QStringLiteral("Lumetra4Desktop.ini")); }
    void writeFile(const QByteArray &content)
    {
        QFile file(path());
        // A failing QVERIFY here returns only from this helper; the caller's case keeps running
        // but is already marked failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray fileContent() const
    {
        QFile file(path());
        // A missing or unreadable file gives an empty array, so comparisons fail instead of
        // throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What readPaths refuses the settings file with; empty when it takes it.
    QString refusalOfReadPaths(FileLocations &locations) const
    {
        try {
            locations.readPaths(IniFile(path()));
        } catch (const RuntimeErrorException &error) {
            return error.error().description;
        }
        return {};
    }

private slots:
    // Qt Test calls cleanup after each test function and each data row.
    void cleanup() { QFile::remove(path()); }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Blanks around keys and values are trimmed, lines without '=' and lines starting with ';'
        // are skipped, and surrounding quotes are stripped.
        const QByteArray ini = "[Pfade]\nDatenbank = /srv/l4 \n[frmMain]\nTimeOut=5000\n"
                               "junk line without equals\n; TimeOut=1\nQuoted=\"a b\"\n";
        QTest::newRow("plain") << ini << "Pfade" << "Datenbank" << "/srv/l4";
        QTest::newRow("section and key ignore case") << ini << "FRMMAIN" << "timeout" << "5000";
        QTest::newRow("missing key") << ini << "frmMain" << "CommPort" << "default";
        QTest::newRow("missing section") << ini << "Nowhere" << "TimeOut" << "default";
        QTest::newRow("quotes stripped") << ini << "frmMain" << "Quoted" << "a b";
        // Empty content means no file is written, so the default comes back.
        QTest::newRow("no file") << QByteArray() << "Pfade" << "Datenbank" << "default";
        // CR is stripped from CRLF lines, and section and key match regardless of case.
        QTest::newRow("CRLF file") << QByteArray("[A]\r\nk=v\r\n") << "a" << "K" << "v";
        // With duplicate keys, the first one wins.
        QTest::newRow("first of duplicate keys") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                                 << "k"
                                                 << "1";
    }
    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        if (!content.isEmpty())
            writeFile(content);
        IniFile ini(path());
        QCOMPARE(ini.read(section, key, QStringLiteral("default")), expected);
        // A missing file or key is no error; lastError stays empty.
        QVERIFY(ini.lastError().isEmpty());
    }

    void valuesAreCutAt511Characters()
    {
        writeFile("[S]\nLong=" + QByteArray(600, 'x') + "\n");
        IniFile ini(path());
        // 600 characters come back as 511.
        QCOMPARE(ini.read(QStringLiteral("S"), QStringLiteral("Long"), {}).size(), 511);
        // A default longer than 511 characters is cut to 511 as well.
        QCOMPARE(ini.read(QStringLiteral("S"), QStringLiteral("No"), QString(600, u'y')).size(),
                 511);
    }

    // A value that would come back as another one is refused, and the file stays as it was:
    // a cut path would point at another folder.
    void valuesThatCannotComeBackAreRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("511 characters") << QString(511, u'p') << true;
        // 512 is one past the limit, so the write is refused rather than cut.
        QTest::newRow("512 characters") << QString(512, u'p') << false;
        QTest::newRow("line feed") << "/srv/a\nb" << false;
        QTest::newRow("carriage return") << "/srv/a\rb" << false;
        // The limit counts characters, not bytes: 511 ü take 1022 bytes in UTF-8 and are still
        // accepted.
        QTest::newRow("umlauts count as characters") << QString(511, u'\u00fc') << true;
    }
    void valuesThatCannotComeBackAreRefused()
    {
        QFETCH(QString, value);
        QFETCH(bool, stored);
        writeFile("[Pfade]\nDatenbank=/keep\n");
        IniFile ini(path());
        QCOMPARE(ini.write(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), value), stored);
        if (stored) {
            QVERIFY(ini.lastError().isEmpty());
            QCOMPARE(ini.read(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), {}), value);
            return;
        }
        // The error names the key, and the file keeps its old line.
        QVERIFY(ini.lastError().contains(QStringLiteral("Datenbank")));
        QCOMPARE(fileContent(), QByteArray("[Pfade]\nDatenbank=/keep\n"));
    }

    // A database folder written by hand too long to read back whole names another folder.
    void pathReadCutShortIsRefused()
    {
        // A 601-character path would read back cut to 511 characters, naming a different folder,
        // so readPaths must refuse it.
        writeFile("[Pfade]\nDatenbank=/" + QByteArray(600, 'd') + "\n");
        FileLocations locations(dir.path());
        const QString said = refusalOfReadPaths(locations);
        QVERIFY2(said.contains(QStringLiteral("Datenbank")) && said.contains(path()),
                 qPrintable(said));
        // After a refusal, the database folder stays at its default.
        QCOMPARE(locations.dbFolder, dir.path());
    }

    // Settings that exist but cannot be read are not taken for missing ones.
    void unreadableSettingsAreNotTakenForDefaults()
    {
        // A folder where the file should be makes reading fail.
        QVERIFY(QDir().mkpath(path())); // a folder in its place cannot be read, even by root
        FileLocations locations(dir.path());
        const QString said = refusalOfReadPaths(locations);
        QVERIFY2(said.contains(path()), qPrintable(said));
        // QFile::remove in cleanup would not remove a folder, so it is removed here.
        QVERIFY(QDir().rmdir(path()));
    }

    void writeKeepsOtherLines()
    {
        writeFile("; written by hand\n[Pfade]\nDatenbank=/a\n\n[frmMain]\nstrange line\n"
                  "TimeOut=1000\n");
        IniFile ini(path());
        // The existing key is found regardless of case, and its line keeps the spelling TimeOut.
        QVERIFY(ini.write(QStringLiteral("frmmain"), QStringLiteral("TIMEOUT"),
                          QStringLiteral("2000")));
        // A new key goes at the end of its section, before the blank line; a new section goes at
        // the end of the file.
        QVERIFY(ini.write(QStringLiteral("Pfade"), QStringLiteral("Archiv"), QStringLiteral("/b")));
        QVERIFY(ini.write(QStringLiteral("frmVorschau"), QStringLiteral("Viewscale"),
                          QStringLiteral("80")));
        QCOMPARE(fileContent(),
                 QByteArray("; written by hand\n[Pfade]\nDatenbank=/a\nArchiv=/b\n\n[frmMain]\n"
                            "strange line\nTimeOut=2000\n[frmVorschau]\nViewscale=80\n"));
    }

    void writeCreatesTheFileAndKeepsValuesOnOneLine()
    {
        IniFile ini(path());
        // An empty section name is written as "[]" and can be read back.
        QVERIFY(ini.write(QString(), QStringLiteral("State"), QStringLiteral("0")));
        QVERIFY(ini.write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one line")));
        QCOMPARE(fileContent(), QByteArray("[]\nState=0\n[S]\nk=one line\n"));
        QCOMPARE(ini.read(QString(), QStringLiteral("State"), {}), QStringLiteral("0"));
    }

    void unreadableFileIsNeverOverwritten()
    {
        // Root ignores file permissions, so this case needs an ordinary user.
        RUN_AS_UNPRIVILEGED_USER();
        writeFile("[Pfade]\nDatenbank=/keep\n");
        // Write-only: the file exists but cannot be read.
        QFile::setPermissions(path(), QFileDevice::WriteOwner);
        IniFile ini(path());
        QCOMPARE(
            ini.read(QStringLiteral("Pfade"), QStringLiteral("Datenbank"), QStringLiteral("d")),
            QStringLiteral("d"));
        QVERIFY(!ini.lastError().isEmpty());
        // The write is refused, since rewriting an unread file would lose its other lines.
        QVERIFY(!ini.write(QStringLiteral("Pfade"), QStringLiteral("Archiv"), QStringLiteral("x")));
        // Permissions are restored so fileContent and cleanup can reach the file.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(fileContent(), QByteArray("[Pfade]\nDatenbank=/keep\n"));
    }

    void unwritableFolderReportsAndKeepsTheFile()
    {
        IniFile ini(QStringLiteral("/nonexistent-folder/x.ini"));
        QVERIFY(!ini.write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!ini.lastError().isEmpty());
    }

    void formPosition()
    {
        IniFile ini(path());
        const QString tag = QStringLiteral("frmStatistik");
        // The fields are state, left, top, height and width.
        FormPlacement normal{FormPlacement::Normal, 100, 200, 7450, 10100};
        QVERIFY(SaveFormPosition(ini, tag, normal));

        // Maximised: only the state; the normal geometry of the earlier run stays.
        QVERIFY(SaveFormPosition(ini, tag, {FormPlacement::Maximised, 1, 2, 3, 4}));
        FormPlacement restored = RestoreFormPosition(ini, tag, 1, 1, 0);
        // State 2 is Maximised; left and width are still those from the normal save.
        QCOMPARE(restored.state, qint16(2));
        QCOMPARE(restored.left, qint16(100));
        QCOMPARE(restored.width, qint16(10100));

        // Minimised: nothing is written.
        const QByteArray before = fileContent();
        // Saving a minimised form succeeds but leaves the file untouched.
        QVERIFY(SaveFormPosition(ini, tag, {FormPlacement::Minimised, 9, 9, 9, 9}));
        QCOMPARE(fileContent(), before);
    }

    void formPositionDefaultsForMissingOrBadValues()
    {
        writeFile("[frmMain]\nLeft=abc\nTop=99999\nWidth=12000\n");
        // The last three arguments are the default height, the default width and the default
        // state.
        const FormPlacement p = RestoreFormPosition(IniFile(path()), QStringLiteral("FRMMAIN"),
                                                    7450, 10000, 2);
        QCOMPARE(p.state, qint16(2));
        // "abc" is not a number and 99999 does not fit qint16, so Left and Top fall back to 0. The
        // missing Height takes the 7450 default.
        QCOMPARE(p.left, qint16(0));
        QCOMPARE(p.top, qint16(0));
        QCOMPARE(p.height, qint16(7450));
        QCOMPARE(p.width, qint16(12000));
        // 1440 twips make an inch, so 1440 twips at 96 dpi are 96 pixels.
        QCOMPARE(twipsToPixels(1440, 96), 96);
        QCOMPARE(pixelsToTwips(96, 96), 1440);
    }

    void fileLocationsFromPaths()
    {
        FileLocations locations(dir.path());
        // With no file, everything falls back to defaults.
        locations.readPaths(IniFile(path())); // no file: defaults
        QCOMPARE(locations.dbFolder, dir.path());
        QCOMPARE(locations.dbFile, dir.filePath(QStringLiteral("Lumetra4Desktop.db")));
        QVERIFY(locations.archiveFolder.isEmpty());
        QCOMPARE(locations.exportFolder, dir.path());

        // The section and key match regardless of case; the database file name is joined onto the
        // folder read.
        writeFile("[PFADE]\ndatenbank=/srv/db\nArchiv=/srv/archiv\n");
        locations.readPaths(IniFile(path()));
        QCOMPARE(locations.dbFile, QStringLiteral("/srv/db/Lumetra4Desktop.db"));
        QCOMPARE(locations.archiveFolder, QStringLiteral("/srv/archiv"));
    }

    // The server's port as set, or the server is not opened at all: another port may be
    // another server's database. Without the key the server's usual port is meant.
    void serverPort_data()
    {
        QTest::addColumn<QByteArray>("line");
        // A port of 0 in a data row means readPaths must refuse the file.
        QTest::addColumn<int>("port"); // 0: refused
        QTest::newRow("set") << QByteArray("Port=5433\n") << 5433;
        QTest::newRow("blanks around") << QByteArray("Port = 6543 \n") << 6543;
        QTest::newRow("highest") << QByteArray("Port=65535\n") << 65535;
        // Without a Port key, 5432 is used.
        QTest::newRow("not set") << QByteArray() << 5432;
        QTest::newRow("letters") << QByteArray("Port=abc\n") << 0;
        QTest::newRow("empty") << QByteArray("Port=\n") << 0;
        QTest::newRow("negative") << QByteArray("Port=-1\n") << 0;
        QTest::newRow("zero") << QByteArray("Port=0\n") << 0;
        QTest::newRow("too high") << QByteArray("Port=65536\n") << 0;
        QTest::newRow("trailing letters") << QByteArray("Port=5433x\n") << 0;
    }
    void serverPort()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, port);
        const QByteArray content = "[Datenbankserver]\nAktiv=1\nHost=db.example\n" + line
                                   + "Datenbank=lumetra4\n";
        writeFile(content);
        FileLocations locations(dir.path());
        const QString refusal = refusalOfReadPaths(locations);
        // Reading the server settings must leave the file unchanged.
        QCOMPARE(fileContent(), content);
        if (port == 0) {
            const QString value = QString::fromUtf8(line.trimmed());
            // The refusal quotes the section and the trimmed line, for example "[Datenbankserver]
            // Port=abc", and names the file.
            QVERIFY2(refusal.contains(QStringLiteral("[Datenbankserver] ") + value)
                         && refusal.contains(path()),
                     qPrintable(refusal));
            // A refused port leaves no server set at all.
            QVERIFY(!locations.server);
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QVERIFY(locations.server);
        QCOMPARE(locations.server->port, port);
        QCOMPARE(locations.server->host, QStringLiteral("db.example"));
    }

    void userGuideFallsBackToEnglish()
    {
        QVERIFY(FileLocations::helpFile(1).endsWith(QLatin1String("/1/Lumetra4Desktop.pdf")));
        // The guide for language 1 must exist where the build puts it.
        QVERIFY(QFileInfo::exists(FileLocations::helpFile(1)));
        QVERIFY(FileLocations::helpFile(5).endsWith(QLatin1String("/5/Lumetra4Desktop.pdf")));
        // Language number 3 belongs to no language and so has no guide.
        QVERIFY(FileLocations::helpFile(3).endsWith(QLatin1String("/2/Lumetra4Desktop.pdf")));
    }

    void logoNameIgnoresCase()
    {
        FileLocations locations(dir.path());
        // With no logo folder or file, the result is empty.
        QVERIFY(locations.logoFile().isEmpty());
        QDir().mkpath(locations.logoFolder());
        QFile logo(locations.logoFolder() + QStringLiteral("/FIRMA.PNG"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.close();
        // The result keeps the file's own spelling, FIRMA.PNG.
        QCOMPARE(locations.logoFile(), locations.logoFolder() + QStringLiteral("/FIRMA.PNG"));
        QFile::remove(logo.fileName());
    }

    void homeFolderFromEnvironment()
    {
        // The environment variable wins over the program's folder.
        qputenv("LUMETRA4_HOME", dir.path().toUtf8());
        QCOMPARE(FileLocations::resolveHomeFolder(QStringLiteral("/usr/bin")), dir.path());
        // It is unset so the following calls do not see it.
        qunsetenv("LUMETRA4_HOME");
        // A writable folder beside the program with an INI file means portable use.
        writeFile("");
        QCOMPARE(FileLocations::resolveHomeFolder(dir.path()), dir.path());
        // A folder with no INI file falls back to the folder in the user's home.
        QVERIFY(FileLocations::resolveHomeFolder(QStringLiteral("/usr/bin"))
                    .endsWith(QStringLiteral("/.local/share/Lumetra4Desktop")));
    }
};

// These tests paint nothing, so no GUI application object is created.
QTEST_GUILESS_MAIN(IniFileTest)
#include "IniFileTest.moc"
