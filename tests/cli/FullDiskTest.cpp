/*
 * Runs each writing command of the command-line program on a 4 MiB tmpfs that has been filled
 * until only a chosen number of bytes is free. It then checks the exit status, the error text, the
 * files left on that disk and the row counts of any database there. initTestCase builds one seeded
 * home folder and the source files once. commandOnAFullDisk copies that seed into a fresh work
 * folder for each data row, so no row sees another's changes. The shell script mounts, fills, runs
 * and records, copying its results into an out folder because the tmpfs exists only inside the
 * private namespace. fullBackupDiskDeletesNothing uses its own script to show that a failed backup
 * leaves the existing copies byte for byte.
 */
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/InfraredFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Every command that writes, run on a disk that is full: it fails with a non-zero exit status
// and a message that says so, and leaves neither a cut-off file nor a changed database.
//
// The disk is a small tmpfs mounted in a private mount namespace (unshare), so the test needs
// no rights beyond those of an ordinary user; where namespaces are not allowed it is skipped.
class FullDiskTest : public QObject
{
    Q_OBJECT

    // Where the home folder lives during the command.
    enum Home { HomeElsewhere, HomeOnTheDisk, EmptyHomeOnTheDisk };

    // Mounts the disk, fills it up to `free` bytes, runs the command and records what the
    // disk holds afterwards.
    static constexpr const char *script = R"(
set -e
disk=$1; seed=$2; out=$3; free=$4; home=$5; shift 5
mount -t tmpfs -o size=4m tmpfs "$disk"
case $home in
    0) export LUMETRA4_HOME="$seed" ;;
    1) cp -a "$seed/." "$disk/"; export LUMETRA4_HOME="$disk" ;;
    2) export LUMETRA4_HOME="$disk" ;;
esac
cat /dev/zero > "$disk/filler" 2>/dev/null || true
truncate -s -"$free" "$disk/filler"
set +e
"$@"
status=$?
find "$disk" -type f -printf '%P\n' | grep -v '^filler$' | sort > "$out/listing"
for file in Lumetra4Desktop.db Lumetra4Desktop.ini; do
    if [ -f "$disk/$file" ]; then cp "$disk/$file" "$out/$file"; fi
done
exit $status
)";

    QTemporaryDir m_seed; // a home folder with tests and customers, copied for each case
    QTemporaryDir m_sources; // files the commands read, off the full disk

    // Opens dbFile on a connection named count, runs the statement and returns the first column of
    // the first row as an int. It returns -1 when the file does not open, the statement fails or
    // no row comes back. The inner block destroys the QSqlDatabase handle before removeDatabase,
    // so the name is free again for the next call.
    static int count(const QString &dbFile, const QString &statement)
    {
        int result = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("count"));
            db.setDatabaseName(dbFile);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement) && query.next())
                    result = query.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return result;
    }

private slots:
    void initTestCase()
    {
        // A trial run of unshare -rm decides whether the whole test class can run; skipping in
        // initTestCase skips every case instead of letting each fail at the mount.
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {"-rm", "true"});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            QSKIP("no private mount namespace here (unshare -rm)");
        const QString home = m_seed.path();
        QVERIFY(runCli(home, {"init"}).exitCode == 0);
        QVERIFY(
            runCli(home, {"import-ir", "--folder", fixturePath(QStringLiteral("infrared/demo"))})
                .exitCode
            == 0);
        // Enough tests for a list of several pages, which the disk takes only in part.
        {
            // Each of the seven INSERT ... SELECT passes copies every row of Pruefungen back into
            // the table with all columns except PFG_ID, so each pass doubles the row count: n
            // imported rows become 128 n after seven passes.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("seed"));
            db.setDatabaseName(m_seed.filePath(QStringLiteral("Lumetra4Desktop.db")));
            QVERIFY(db.open());
            // The column list is read from the table itself, so the copy follows whatever columns
            // the schema has.
            const QSqlRecord record = db.record(QStringLiteral("Pruefungen"));
            QStringList columns;
            for (int i = 0; i < record.count(); ++i) {
                if (record.fieldName(i) != QLatin1String("PFG_ID"))
                    columns << record.fieldName(i);
            }
            const QString list = columns.join(QStringLiteral(", "));
            QSqlQuery query(db);
            for (int i = 0; i < 7; ++i)
                QVERIFY(query.exec(QStringLiteral("INSERT INTO Pruefungen (%1) SELECT %1 FROM "
                                                  "Pruefungen").arg(list)));
            db.close();
        }
        // Removing the connection only after the block has destroyed its last handle keeps Qt from
        // reporting a connection still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
        // The customer CSV is written into the seed home, imported with a column map, then
        // deleted, so it is not among the files copied into each case's home.
        QFile csv(m_seed.filePath(QStringLiteral("Kunden.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Nr;Name\n000101;Erika\n4711;Muster\n");
        csv.close();
        QVERIFY(runCli(home, {"import-customers", csv.fileName(), "--map",
                              "Kunden-Nr=Nr,Name1=Name"}).exitCode == 0);
        QVERIFY(QFile::remove(csv.fileName()));
        // A test the database does not hold yet, for the infrared import.
        QFile demo(fixturePath(QStringLiteral("infrared/demo/LU4_0001.TXT")));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        QVERIFY(QDir().mkpath(m_sources.filePath(QStringLiteral("ir"))));
        QFile newTest(m_sources.filePath(QStringLiteral("ir/LU4_0100.TXT")));
        QVERIFY(newTest.open(QIODevice::WriteOnly));
        // Changing only the start date from 14.3.24 to 15.3.24 turns the demo file into one the
        // import treats as a different test.
        newTest.write(demo.readAll().replace("START: 14.3.24", "START: 15.3.24"));
        newTest.close();
        QVERIFY(InfraredFiles::settle(newTest.fileName()));
        // Each of the 5000 rows is a number from 10000 to 14999, a semicolon, 200 letters and a
        // newline, 207 bytes, so the file is about 1 MB: far more than the 8192 bytes the
        // import-customers row leaves free.
        QFile big(m_sources.filePath(QStringLiteral("customers.csv")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write("Nr;Name\n");
        for (int i = 0; i < 5000; ++i)
            big.write(QByteArray::number(10000 + i) + ';' + QByteArray(200, 'n') + '\n');
    }

    // Each row gives the command's arguments, where the home folder lies, how many bytes stay free
    // and a text that standard error must contain. HomeElsewhere rows only put their output on the
    // disk; HomeOnTheDisk rows also have the database and settings there, copied from the seed.
    void commandOnAFullDisk_data()
    {
        QTest::addColumn<QStringList>("arguments"); // @ stands for the full disk
        QTest::addColumn<int>("home");
        QTest::addColumn<int>("free");
        QTest::addColumn<QString>("said");
        const QString customers = m_sources.filePath(QStringLiteral("customers.csv"));
        // The list takes several pages: the disk has room for a part of its PDF.
        QTest::newRow("print-list") << QStringList{"print-list", "--new", "--pdf", "@/list.pdf"}
                                    << int(HomeElsewhere) << 65536 << "@/list.pdf";
        // With no byte free, the expected error text is just the path of the PDF, not a full-disk
        // message.
        QTest::newRow("print-list, no room at all")
            << QStringList{"print-list", "--new", "--pdf", "@/list.pdf"} << int(HomeElsewhere)
            << 0 << "@/list.pdf";
        QTest::newRow("print-protocol")
            << QStringList{"print-protocol", "--test", "1", "--pdf", "@/protocol.pdf"}
            << int(HomeElsewhere) << 4096 << "@/protocol.pdf";
        QTest::newRow("export-list") << QStringList{"export-list", "@/list.csv", "--new"}
                                     << int(HomeElsewhere) << 4096 << "@/list.csv";
        QTest::newRow("export-protocol")
            << QStringList{"export-protocol", "--test", "1", "@/protocol.csv"}
            << int(HomeElsewhere) << 0 << "@/protocol.csv";
        // The source CSV lies off the disk in m_sources, so only the home folder's writes hit the
        // full disk.
        QTest::newRow("import-customers")
            << QStringList{"import-customers", customers, "--map", "Kunden-Nr=Nr,Name1=Name"}
            << int(HomeOnTheDisk) << 8192 << "kein Platz mehr frei";
        QTest::newRow("file") << QStringList{"file", "--auto"} << int(HomeOnTheDisk) << 0
                              << "kein Platz mehr frei";
        QTest::newRow("import-ir")
            << QStringList{"import-ir", "--folder", m_sources.filePath(QStringLiteral("ir"))}
            << int(HomeOnTheDisk) << 0 << "kein Platz mehr frei";
        QTest::newRow("archive") << QStringList{"archive", "--force-with-new-tests"}
                                 << int(HomeOnTheDisk) << 4096 << "disk is full";
        QTest::newRow("compact") << QStringList{"compact"} << int(HomeOnTheDisk) << 4096
                                 << "kein Platz mehr frei";
        QTest::newRow("backup") << QStringList{"backup", "--to", "@/Sicherungen"}
                                << int(HomeElsewhere) << 4096 << "kein Platz mehr frei";
        // As with print-list, zero free bytes expect the target folder's path in the error instead
        // of the full-disk text.
        QTest::newRow("backup, no room at all") << QStringList{"backup", "--to", "@/Sicherungen"}
                                                << int(HomeElsewhere) << 0 << "@/Sicherungen";
        QTest::newRow("backup into the home folder")
            << QStringList{"backup"} << int(HomeOnTheDisk) << 4096 << "kein Platz mehr frei";
        // The expected text is the settings file's path on the disk.
        QTest::newRow("config") << QStringList{"config", "TimeOut", "4000"}
                                << int(HomeOnTheDisk) << 0 << "@/Lumetra4Desktop.ini";
        // EmptyHomeOnTheDisk starts with no files on the disk, so the check at the end expects the
        // disk to be empty again.
        QTest::newRow("init") << QStringList{"init"} << int(EmptyHomeOnTheDisk) << 0
                              << "@/Lumetra4Desktop.db";
    }
    void commandOnAFullDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, home);
        QFETCH(int, free);
        QFETCH(QString, said);
        // Each row gets its own temporary folder holding the mount point, the out folder the
        // script copies results into and a private copy of the seed home.
        QTemporaryDir work;
        const QString disk = work.filePath(QStringLiteral("disk"));
        const QString out = work.filePath(QStringLiteral("out"));
        const QString seed = work.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(disk) && QDir().mkpath(out) && QDir().mkpath(seed));
        // Only plain files of the seed are copied; that is also the list the disk must hold
        // afterwards in HomeOnTheDisk rows.
        for (const QString &name : QDir(m_seed.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(m_seed.filePath(name), seed + u'/' + name));
        const QString dbBefore = seed + QStringLiteral("/Lumetra4Desktop.db");
        // These counts, taken before the run, are what the database on the disk must still hold
        // afterwards.
        const int testsFiled = count(dbBefore, "SELECT count(*) FROM Pruefungen "
                                               "WHERE PFG_NeuePruefung = 0");
        const int customers = count(dbBefore, "SELECT count(*) FROM Kunden");
        // The @ in every argument and in the expected text becomes the mount point, so
        // "@/list.pdf" names a file on the full disk.
        arguments.replaceInStrings(QStringLiteral("@"), disk);
        said.replace(u'@', disk);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The German texts the rows expect rely on LUMETRA4_LANG being de for the child process.
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        process.setProcessEnvironment(environment);
        // After the script, "sh" becomes $0 and disk, seed, out, free and home become $1 to $5.
        // The script shifts those five away, so "$@" is the program path LUMETRA4_CLI followed by
        // the row's arguments.
        process.start(QStringLiteral("unshare"),
                      QStringList{"-rm", "sh", "-c", QLatin1String(script), "sh", disk, seed, out,
                                  QString::number(free), QString::number(home),
                                  QStringLiteral(LUMETRA4_CLI)}
                          + arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        const QString report = output + errors;

        // Together these show the command failed and said so: non-zero status, the expected text
        // on standard error, no "no transaction" anywhere and no "written" on standard output.
        QVERIFY2(process.exitCode() != 0, qPrintable(report));
        QVERIFY2(errors.contains(said), qPrintable(report));
        QVERIFY2(!report.contains(QStringLiteral("no transaction")), qPrintable(report));
        QVERIFY2(!output.contains(QStringLiteral("written")), qPrintable(report));
        // Nothing half-written is left on the disk; a database there is as it was.
        QStringList left = QString::fromUtf8(FileBytes::read(out + QStringLiteral("/listing")))
                               .split(u'\n', Qt::SkipEmptyParts);
        // The roster file is ignored here and in the seed list, so whether it exists never decides
        // the comparison.
        left.removeAll(QStringLiteral("Lumetra4Desktop.db.roster"));
        // Only here was the home copied onto the disk, so the disk must hold exactly the seed's
        // files by name, and the copied-out database must keep both row counts. Every other row
        // expects no file at all besides the filler.
        if (home == HomeOnTheDisk) {
            QStringList seedFiles = QDir(seed).entryList(QDir::Files);
            seedFiles.removeAll(QStringLiteral("Lumetra4Desktop.db.roster"));
            QCOMPARE(left, seedFiles);
            const QString dbAfter = out + QStringLiteral("/Lumetra4Desktop.db");
            QCOMPARE(count(dbAfter, "SELECT count(*) FROM Pruefungen WHERE PFG_NeuePruefung = 0"),
                     testsFiled);
            QCOMPARE(count(dbAfter, "SELECT count(*) FROM Kunden"), customers);
        } else {
            QCOMPARE(left, QStringList());
        }
    }

    // A backup disk that is full: the backup says so, and none of the copies already there is
    // deleted, although the settings keep fewer of them.
    void fullBackupDiskDeletesNothing()
    {
        QTemporaryDir work;
        const QString copies = work.filePath(QStringLiteral("copies"));
        // A real backup made off the full disk gives a copy and its .geprueft file to clone.
        const CliResult first = runCli(m_seed.path(), {"backup", "--to", copies});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QString made = QDir(copies).entryList({QStringLiteral("*.db")}).first();
        // Nine days of copies, two more than the seven days the settings keep.
        for (int day = 1; day <= 9; ++day) {
            // Day is padded to two digits, so day 3 gives "Lumetra4Desktop 2026-01-03
            // 18-00-00.db".
            const QString name = QStringLiteral("Lumetra4Desktop 2026-01-%1 18-00-00.db")
                                     .arg(day, 2, 10, QLatin1Char('0'));
            QVERIFY(QFile::copy(copies + u'/' + made, copies + u'/' + name));
            QVERIFY(QFile::copy(copies + u'/' + made + QStringLiteral(".geprueft"),
                                copies + u'/' + name + QStringLiteral(".geprueft")));
        }
        // Removing the original leaves exactly the nine dated copies, each with its .geprueft
        // file.
        QVERIFY(QFile::remove(copies + u'/' + made));
        QVERIFY(QFile::remove(copies + u'/' + made + QStringLiteral(".geprueft")));
        const QString disk = work.filePath(QStringLiteral("disk"));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(disk) && QDir().mkpath(out));
        // Copies all nine copies and their files into Sicherungen on a fresh 4 MiB tmpfs and
        // leaves 4096 bytes free. It runs the backup, then writes a SHA-256 line for every file
        // there into out/sums.
        const char *backupScript = R"(
set -e
disk=$1; copies=$2; out=$3; shift 3
mount -t tmpfs -o size=4m tmpfs "$disk"
mkdir "$disk/Sicherungen"
cp "$copies"/* "$disk/Sicherungen/"
cat /dev/zero > "$disk/filler" 2>/dev/null || true
truncate -s -4096 "$disk/filler"
set +e
"$@"
status=$?
(cd "$disk/Sicherungen" && sha256sum -- * > "$out/sums")
exit $status
)";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
        environment.insert(QStringLiteral("LUMETRA4_HOME"), m_seed.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("unshare"),
                      QStringList{"-rm", "sh", "-c", QLatin1String(backupScript), "sh", disk,
                                  copies, out, QStringLiteral(LUMETRA4_CLI), "backup", "--to",
                                  disk + QStringLiteral("/Sicherungen")});
        QVERIFY(process.waitForFinished(120000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() != 0, qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("kein Platz mehr frei"))
                     && errors.contains(QStringLiteral("Keine ältere Sicherung wurde gelöscht")),
                 qPrintable(errors));
        // The same sha256sum over the untouched originals in copies must match line for line, so a
        // deleted or changed copy on the disk would show as a missing or different line.
        QProcess sums;
        sums.setWorkingDirectory(copies);
        sums.start(QStringLiteral("sh"), {"-c", "sha256sum -- *"});
        QVERIFY(sums.waitForFinished());
        QCOMPARE(QString::fromUtf8(FileBytes::read(out + QStringLiteral("/sums"))),
                 QString::fromUtf8(sums.readAllStandardOutput()));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "FullDiskTest.moc"
