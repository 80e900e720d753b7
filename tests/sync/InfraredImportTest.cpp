/*
 * Exercises the infrared import against a fresh database inside a temporary folder. Each test
 * fills the folder with instrument text files, either copied fixtures or bytes written on the
 * spot, and runs InfraredImport. It then checks the Result fields, the rows in Pruefungen, the
 * files left behind and the messages captured by m_errors. init builds a new directory, database,
 * import folder and presenter for every test function and data row, and cleanup releases them. The
 * private helpers either age a file so the import treats it as settled, or stamp it with the
 * current time to exercise deferral. The onFile, onStage and onProgress callbacks let a test act
 * in the middle of a run.
 */
#include "support/CapturingPresenter.h"
#include "support/TestDatabase.h"
#include "support/InfraredFiles.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "text/StringTable.h"
#include "sync/InfraredFolder.h"
#include "sync/InfraredImport.h"
#include "support/Fixtures.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Root of the fixture tree; the tests use its demo and damaged subfolders and single files from
// demo.
const QString fixtures = fixturePath(QStringLiteral("infrared"));
// The four demo file names in the order the import reads them, which is case-insensitive name
// order; compared against the onFile order and against deletedFiles.
const QStringList demoTests = {"LU4_0001.TXT", "lu4_0002.txt", "LU4_0003.txt", "Lu4_0004.Txt"};

// Counts the rows in Pruefungen through the given connection; count(*) always yields one row, so a
// single next() positions the query on it.
int count(Database &db)
{
    QSqlQuery query = db.select(QStringLiteral("SELECT count(*) FROM Pruefungen"));
    query.next();
    return query.value(0).toInt();
}

// Lists only plain files, not subfolders, sorted by name ignoring case, so results line up with
// demoTests followed by notes.txt.
QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

// Qt test class; its private slots run as test functions, and the *_data slots supply rows to the
// slot of the same name without the suffix.
class InfraredImportTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so no files, rows or messages carry over
    // between tests.
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_path = m_work->filePath(QStringLiteral("Lumetra4Desktop.db"));
        // The connection name is kept so a second Database can open the same file while an import
        // is running.
        m_connection = freshDatabaseAt(m_path);
        m_db = std::make_unique<Database>();
        openDatabaseConnection(*m_db, m_connection);
        m_folder = m_work->filePath(QStringLiteral("infrared"));
        QVERIFY(QDir().mkpath(m_folder));
        // Created last; tests expect import errors to land in its messages list and treat an empty
        // list as no error reported.
        m_errors = std::make_unique<CapturingPresenter>();
    }

    // Releases the presenter and then the database before the temporary directory, which deletes
    // the folder holding the database file.
    void cleanup()
    {
        m_errors.reset();
        m_db.reset();
        m_work.reset();
    }

    // Name rules seen in these rows: the name starts with LU4 in any case, ends in .txt in any
    // case, and may have nothing between, as LU4.txt shows.
    void testFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("testFile");
        QTest::newRow("upper") << "LU4_0001.TXT" << true;
        QTest::newRow("lower") << "lu4_0002.txt" << true;
        QTest::newRow("mixed") << "Lu4_0003.tXt" << true;
        QTest::newRow("shortest") << "LU4.txt" << true;
        QTest::newRow("other text file") << "notes.txt" << false;
        // A prefix not at the start, an extra suffix after .txt, a missing dot or another
        // instrument prefix each rule the name out.
        QTest::newRow("prefix inside") << "xLU4_1.txt" << false;
        QTest::newRow("other ending") << "LU4_1.txt.part" << false;
        QTest::newRow("no dot") << "LU4_1txt" << false;
        QTest::newRow("other instrument") << "LU3_0001.txt" << false;
    }

    void testFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, testFile);
        QCOMPARE(InfraredFolder::isTestFileName(name), testFile);
    }

    // Writes empty files with mixed-case names; testFiles must drop notes.txt and the .bak file
    // and sort the rest ignoring case, with the two names equal apart from case listed upper case
    // first.
    void listsTestFilesInNameOrder()
    {
        for (const char *name : {"lu4_0003.txt", "notes.txt", "LU4_0010.TXT", "LU4_0001.txt",
                                 "Lu4_0002.Txt", "lu4_0001.txt", "LU4_0009.txt.bak"})
            QVERIFY(QFile(QDir(m_folder).filePath(name)).open(QIODevice::WriteOnly));
        // A directory whose name passes the name check must still not be listed.
        QVERIFY(QDir(m_folder).mkdir(QStringLiteral("LU4_0005.txt"))); // a folder, no file
        QCOMPARE(InfraredFolder::testFiles(m_folder),
                 QStringList({"LU4_0001.txt", "lu4_0001.txt", "Lu4_0002.Txt", "lu4_0003.txt",
                              "LU4_0010.TXT"}));
    }

    void importsEveryTestFileOnce()
    {
        copyFixture(QStringLiteral("demo"));
        // The third argument false keeps the files in the folder after the import, as the listing
        // below checks; the C locale fixes how number texts are written.
        InfraredImport import(*m_db, m_folder, false, QLocale::c());
        QStringList read;
        import.onFile = [&read](const QString &name) { read << name; };
        InfraredImport::Result result = import.run();
        QCOMPARE(int(result.status), int(InfraredImport::Status::Imported));
        QVERIFY(result.succeeded());
        QCOMPARE(read, demoTests);
        QCOMPARE(result.stored, 4);
        QCOMPARE(count(*m_db), 4);
        // notes.txt fails the name check, so it is never read and stays.
        QCOMPARE(filesOf(m_folder), demoTests + QStringList{"notes.txt"});
        QVERIFY(m_errors->messages.isEmpty());

        // Selects the one demo test of test type 1 to check how each field was mapped from the
        // file.
        QSqlQuery row = m_db->select(QStringLiteral(
            "SELECT PFG_KundenNr, PFG_ZaehlerNr, PFG_Pruefart, PFG_Druck, PFG_Druckkurve, "
            "PFG_Gasart, PFG_Befund, PFG_NeuePruefung, PFG_Datum FROM Pruefungen "
            "WHERE PFG_Pruefart = 1"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("M2"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("0"));
        QCOMPARE(row.value(3).toFloat(), 1050.0f);
        // The pressure curve is stored as colon-separated text.
        QCOMPARE(row.value(4).toString(), QStringLiteral("10500:10200:3:10500:10310:10200:"));
        QCOMPARE(row.value(5).toString(), QString::fromUtf8("Flüssiggas"));
        QCOMPARE(row.value(6).toInt(), 1);
        QCOMPARE(row.value(7).toInt(), 1);
        QCOMPARE(row.value(8).toString(), QStringLiteral("2024-03-14 10:02:07"));

        // A second run over the same files, with the default locale: every test matches a stored
        // row, so each counts as alreadyPresent and none is stored again.
        result = InfraredImport(*m_db, m_folder, false).run();
        QCOMPARE(result.stored, 0);
        QCOMPARE(result.alreadyPresent, 4);
        QCOMPARE(count(*m_db), 4);
    }

    // The files go only after the store committed: another connection already sees the tests
    // when the deleting begins.
    void deletesFilesAfterTheCommit()
    {
        copyFixture(QStringLiteral("demo"));
        // The third argument true deletes the imported files once the store has committed.
        InfraredImport import(*m_db, m_folder, true);
        QList<InfraredImport::Stage> stages;
        int seenByOthers = -1;
        QStringList filesWhenDeleting;
        import.onStage = [&](InfraredImport::Stage stage) {
            stages << stage;
            if (stage != InfraredImport::Stage::Deleting)
                return;
            Database other;
            other.open(m_connection);
            seenByOthers = count(other);
            filesWhenDeleting = filesOf(m_folder);
        };
        QList<int> steps;
        import.onProgress = [&steps](int value, int maximum) {
            QCOMPARE(maximum, 12);
            steps << value;
        };
        const InfraredImport::Result result = import.run();
        QVERIFY(result.succeeded());
        QCOMPARE(stages, QList<InfraredImport::Stage>({InfraredImport::Stage::Reading,
                                                       InfraredImport::Stage::Storing,
                                                       InfraredImport::Stage::Deleting}));
        QCOMPARE(seenByOthers, 4);
        // Five files: the four test files still present plus notes.txt.
        QCOMPARE(filesWhenDeleting.size(), 5);
        QCOMPARE(steps.size(), 12);
        QCOMPARE(steps.last(), 12);
        QCOMPARE(result.deletedFiles, demoTests);
        QCOMPARE(filesOf(m_folder), QStringList{"notes.txt"});

        // Nothing left: the next import ends silently.
        const InfraredImport::Result again = InfraredImport(*m_db, m_folder, true).run();
        // An empty folder after deletion gives NoFiles, which still counts as success and reports
        // nothing.
        QCOMPARE(int(again.status), int(InfraredImport::Status::NoFiles));
        QVERIFY(again.succeeded());
        QVERIFY(m_errors->messages.isEmpty());
    }

    // A store that fails partway must roll back every row and leave every file in place.
    void failedStoreDeletesNothing()
    {
        copyFixture(QStringLiteral("demo"));
        // Going by its arguments, this rejects an insert into Pruefungen once the table holds
        // three rows: the first two inserts bring the count to 1 and 2, and the third reaches 3
        // and fails with the given message.
        refuseRows(*m_db, QStringLiteral("AFTER INSERT"), QStringLiteral("Pruefungen"),
                   QStringLiteral("(SELECT count(*) FROM Pruefungen) >= 3"),
                   QStringLiteral("database or disk is full"));
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        // Failed is the status; the single captured message reports the failed store.
        QCOMPARE(int(result.status), int(InfraredImport::Status::Failed));
        QVERIFY(!result.succeeded());
        QCOMPARE(count(*m_db), 0); // the two written before the failure rolled back
        QCOMPARE(filesOf(m_folder), demoTests + QStringList{"notes.txt"});
        QCOMPARE(m_errors->messages.size(), 1);
    }

    // A transfer cut off in its samples and a file that is not text: both named with their
    // reason and left in the folder; the good file is imported and deleted.
    void damagedFilesAreLeftTheOthersImported()
    {
        // The damaged set holds one good file and two bad ones; the good test is stored and its
        // file deleted.
        copyFixture(QStringLiteral("damaged"));
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(int(result.status), int(InfraredImport::Status::Imported));
        // Status is Imported but the result is not a success, because invalid files remain.
        QVERIFY(!result.succeeded());
        QCOMPARE(result.stored, 1);
        QCOMPARE(result.invalidFiles, QStringList({"LU4_0002.TXT", "LU4_0003.TXT"}));
        QCOMPARE(count(*m_db), 1);
        QCOMPARE(filesOf(m_folder), QStringList({"LU4_0002.TXT", "LU4_0003.TXT"}));
        // Both bad files are reported in one combined message that names each full path with its
        // reason and leaves out the good file.
        QCOMPARE(m_errors->messages.size(), 1);
        const QString message = m_errors->messages.first();
        QVERIFY2(message.contains(QDir(m_folder).absoluteFilePath("LU4_0002.TXT"))
                     && message.contains(resString(TextId::ErrorInfraredFileIncomplete))
                     && message.contains(QDir(m_folder).absoluteFilePath("LU4_0003.TXT"))
                     && message.contains(resString(TextId::ErrorInfraredNotATestFile))
                     && !message.contains("LU4_0001"),
                 qPrintable(message));
    }

    // A file cut off anywhere is left in place with its reason; the whole file beside it is
    // imported and, as asked, deleted.
    void cutOffFileIsLeftInPlace_data()
    {
        // Each row is a marker in the demo file; the file is cut right after it, so a test is
        // missing its tail at a line boundary, in the middle of a line, or between the two END:
        // lines.
        QTest::addColumn<QByteArray>("cutAfter");
        QTest::newRow("after ANLAGE:") << QByteArray("ANLAGE: OK\r\n");
        QTest::newRow("after MESSWERTE:") << QByteArray("MESSWERTE: 6\r\n");
        QTest::newRow("in the middle of a line") << QByteArray("3: 1.5");
        QTest::newRow("between the END: lines") << QByteArray("6: 1.50; 20.0\r\nEND:\r\n");
    }

    void cutOffFileIsLeftInPlace()
    {
        QFETCH(QByteArray, cutAfter);
        // Cuts the demo file just after the marker; for "ANLAGE: OK\r\n" found at index at,
        // left(at + 12) keeps that line with its CRLF.
        const QByteArray whole = fixture("demo/LU4_0001.TXT");
        const qsizetype at = whole.indexOf(cutAfter);
        // indexOf returns -1 when the marker is absent, so this also proves the fixture contains
        // it.
        QVERIFY(at > 0);
        const QByteArray cut = whole.left(at + cutAfter.size());
        writeFile("LU4_0001.TXT", cut);
        // A whole file next to the cut one; it must be stored and deleted regardless.
        writeFile("LU4_0004.TXT", fixture("demo/Lu4_0004.Txt"));
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(result.stored, 1);
        QCOMPARE(result.invalidFiles, QStringList{"LU4_0001.TXT"});
        QCOMPARE(result.deletedFiles, QStringList{"LU4_0004.TXT"});
        QVERIFY(!result.succeeded());
        QCOMPARE(filesOf(m_folder), QStringList{"LU4_0001.TXT"});
        // The cut file is left byte for byte as written.
        QCOMPARE(fixtureOf("LU4_0001.TXT"), cut);
        QCOMPARE(m_errors->messages.size(), 1);
        QVERIFY2(
            m_errors->messages.first().contains(resString(TextId::ErrorInfraredFileIncomplete)),
            qPrintable(m_errors->messages.first()));
        QSqlQuery stored = m_db->select(QStringLiteral("SELECT PFG_Datum FROM Pruefungen"));
        QVERIFY(stored.next());
        // The only stored row carries the start time of the Lu4_0004 fixture.
        QCOMPARE(stored.value(0).toString(), QStringLiteral("2024-03-15 11:45:30"));
    }

    // A whole file is imported however new it is: copying a file into the folder makes it as
    // new as the copy, and the import that follows at once stores its test.
    void justCopiedWholeFileIsImportedAtOnce_data()
    {
        // Rows: the demo file as is, and with an extra line after the closing END:; both count as
        // whole.
        QTest::addColumn<QByteArray>("content");
        const QByteArray whole = fixture("demo/LU4_0001.TXT");
        QTest::newRow("as the instrument writes it") << whole;
        QTest::newRow("with a line after the closing END:") << whole + "Transfer OK\r\n";
    }

    void justCopiedWholeFileIsImportedAtOnce()
    {
        QFETCH(QByteArray, content);
        // Gives the file the current modification time, so it looks as new as a file just copied
        // in.
        writeFresh("LU4_0001.TXT", content);
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(int(result.status), int(InfraredImport::Status::Imported));
        QVERIFY(result.succeeded());
        QCOMPARE(result.stored, 1);
        // Being new alone never defers a whole file.
        QVERIFY(result.deferredFiles.isEmpty());
        QCOMPARE(result.deletedFiles, QStringList{"LU4_0001.TXT"});
        QVERIFY(filesOf(m_folder).isEmpty());
        QCOMPARE(count(*m_db), 1);
        QVERIFY(m_errors->messages.isEmpty());
    }

    // A file the transfer is still writing: not whole and changed a moment ago, it is left for
    // the next import, unreported; the next import, once it is whole, reads it.
    void fileStillBeingWrittenIsLeftForTheNextRun()
    {
        // Everything before the UNIT: line: a transfer that has not yet reached its samples.
        const QByteArray whole = fixture("demo/LU4_0001.TXT");
        const QByteArray half = whole.left(whole.indexOf("UNIT:"));
        writeFresh("LU4_0001.TXT", half);
        InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        // An incomplete, freshly changed file gives Deferred, which counts as success and raises
        // no error message; the deferred notice names its full path instead.
        QCOMPARE(int(result.status), int(InfraredImport::Status::Deferred));
        QVERIFY(result.succeeded());
        QCOMPARE(result.deferredFiles, QStringList{"LU4_0001.TXT"});
        QCOMPARE(result.deferredNotices().size(), 1);
        QVERIFY(result.deferredNotices().first().contains(
            QDir(m_folder).absoluteFilePath("LU4_0001.TXT")));
        QCOMPARE(count(*m_db), 0);
        QCOMPARE(filesOf(m_folder), QStringList{"LU4_0001.TXT"});
        QVERIFY(m_errors->messages.isEmpty());

        // A transfer that went on after a pause: still arriving when the import reads it.
        age("LU4_0001.TXT");
        // The file is now aged, but onFile appends the next 40 bytes of the whole file while the
        // import is reading it, so it is still growing and is deferred again.
        InfraredImport import(*m_db, m_folder, true);
        import.onFile = [this, &whole, &half](const QString &name) {
            QFile file(QDir(m_folder).filePath(name));
            QVERIFY(file.open(QIODevice::Append));
            // mid starts exactly where half ended, so the file stays a valid prefix of the whole
            // one.
            file.write(whole.mid(half.size(), 40));
        };
        result = import.run();
        QCOMPARE(result.deferredFiles, QStringList{"LU4_0001.TXT"});
        QCOMPARE(count(*m_db), 0);
        QVERIFY(m_errors->messages.isEmpty());

        // Whole now, and just written: imported at once.
        writeFresh("LU4_0001.TXT", whole);
        // The whole content with a fresh time is imported at once and deleted.
        result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(result.stored, 1);
        QVERIFY(filesOf(m_folder).isEmpty());
    }

    // Two files of the same start time, instrument and values are two tests when the
    // instrument numbers them apart or they carry other customer or meter numbers: both are
    // stored and both files deleted; a copy of one is already present and goes too.
    void sameStartOtherNumbersAreTwoTests_data()
    {
        // Each row swaps one set of number fields between the first and the second file; the start
        // time, instrument and values stay the same.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("customer and measurement number")
            << QByteArray("MESSUNG: 1\r\nKNR: 4711") << QByteArray("MESSUNG: 2\r\nKNR: 4712");
        QTest::newRow("measurement number only")
            << QByteArray("MESSUNG: 1") << QByteArray("MESSUNG: 2");
        QTest::newRow("measurement number, no customer")
            << QByteArray("MESSUNG: 1\r\nKNR: 4711") << QByteArray("MESSUNG: 2\r\nKNR: 0");
        QTest::newRow("meter number") << QByteArray("ZNR: 12345678") << QByteArray("ZNR: 87654321");
    }

    void sameStartOtherNumbersAreTwoTests()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        const QByteArray first = fixture("demo/LU4_0001.TXT");
        QVERIFY(first.contains(from));
        // The copy keeps first unchanged, since replace edits the array it is called on.
        const QByteArray second = QByteArray(first).replace(from, to);
        writeFile("LU4_0001.TXT", first);
        writeFile("LU4_0002.TXT", second);
        // A byte-for-byte copy of the first file: the same test twice in one run, counted once as
        // alreadyPresent and its file deleted too.
        writeFile("LU4_0003.TXT", first);
        // A refused file beside them stays.
        writeFile("LU4_0004.TXT", QByteArray(first).replace("START: 14.3.24", "START: 14.3.2x"));
        // Two stored, one already present, and the file with the unreadable year in START refused
        // and kept.
        InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(result.stored, 2);
        QCOMPARE(result.alreadyPresent, 1);
        QCOMPARE(result.invalidFiles, QStringList{"LU4_0004.TXT"});
        QCOMPARE(filesOf(m_folder), QStringList{"LU4_0004.TXT"});
        QCOMPARE(count(*m_db), 2);
        // Removes the refused file and clears its message so the second run is judged on its own.
        QFile::remove(QDir(m_folder).filePath("LU4_0004.TXT"));
        m_errors->messages.clear();

        // Both copied once more: nothing new.
        writeFile("LU4_0002.TXT", second);
        writeFile("LU4_0001.TXT", first);
        // Both files copied back match the stored rows, so nothing is stored and both files are
        // deleted.
        result = InfraredImport(*m_db, m_folder, true).run();
        QVERIFY(result.succeeded());
        QCOMPARE(result.stored, 0);
        QCOMPARE(result.alreadyPresent, 2);
        QCOMPARE(count(*m_db), 2);
        QVERIFY(filesOf(m_folder).isEmpty());
    }

    // Imported by a program in one language, then by one in another, which writes its number
    // texts with the other decimal separator: the second stores nothing twice.
    void otherLanguageStoresNothingTwice_data()
    {
        // Locale names for the first and the second run; de_DE writes a comma as decimal point and
        // C a dot.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("German, then C") << "de_DE" << "C";
        QTest::newRow("C, then German") << "C" << "de_DE";
    }

    void otherLanguageStoresNothingTwice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        copyFixture(QStringLiteral("demo"));
        InfraredImport::Result result =
            InfraredImport(*m_db, m_folder, false, QLocale(first)).run();
        QCOMPARE(result.stored, 4);
        QSqlQuery written = m_db->select(QStringLiteral(
            "SELECT PFG_Druckkurve, PFG_Messzeit FROM Pruefungen ORDER BY rowid"));
        QStringList texts;
        while (written.next())
            texts << written.value(0).toString() + written.value(1).toString();
        // Proves the first run really wrote its number texts with that locale's decimal point, so
        // the second run has to match across separators.
        QVERIFY(texts.join(QString()).contains(QLocale(first).decimalPoint()));

        // The second run uses the other locale and deletes files; all four tests must be
        // recognised as present.
        result = InfraredImport(*m_db, m_folder, true, QLocale(second)).run();
        QVERIFY(result.succeeded());
        QCOMPARE(result.stored, 0);
        QCOMPARE(result.alreadyPresent, 4);
        QCOMPARE(count(*m_db), 4);
        QCOMPARE(result.deletedFiles.size(), 4);
    }

    // Two files with the same start time and instrument but other values are two tests: both
    // are stored before their files go. The same file twice is one test.
    void sameStartOtherValuesAreTwoTests()
    {
        const QByteArray first = fixture("demo/LU4_0001.TXT");
        // A mutable copy; the chained replace changes one sample value and the measurement number.
        QByteArray second = first;
        second.replace("6: 1.50; 20.0", "6: 1.50; 19.0").replace("MESSUNG: 1", "MESSUNG: 9");
        writeFile("LU4_0001.TXT", first);
        writeFile("LU4_0002.TXT", second);
        // The same content as the first file, to show that an identical file within a run is one
        // test.
        writeFile("LU4_0003.TXT", first);
        InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QVERIFY(result.succeeded());
        QCOMPARE(result.stored, 2);
        QCOMPARE(result.alreadyPresent, 1);
        QCOMPARE(count(*m_db), 2);
        QVERIFY(filesOf(m_folder).isEmpty());

        // Read again later (the files copied once more): nothing new.
        writeFile("LU4_0002.TXT", second);
        writeFile("LU4_0001.TXT", first);
        result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(result.stored, 0);
        QCOMPARE(result.alreadyPresent, 2);
        QCOMPARE(count(*m_db), 2);
    }

    // One odd file never blocks the folder: every good file is imported, each refused one is
    // named with its reason and stays. Instrument times are wall-clock readings: 2:30 on the
    // morning the clocks go forward is stored as it is.
    void oneOddFileNeverBlocksTheFolder_data()
    {
        // reason is a StringTable number for the expected refusal, 0 when the file should import;
        // stored is the expected PFG_Datum of a good file.
        QTest::addColumn<QByteArray>("odd");
        QTest::addColumn<int>("reason"); // string number; 0: the file is good
        QTest::addColumn<QString>("stored");
        // Announces three samples but gives two, so the sample count does not match.
        QTest::newRow("sample lines other than announced")
            << QByteArray("SNR: 063 02 00420\r\nSTART: 1.4.24 8:0:0\r\nMESSWERTE: 3\r\n"
                          "UNIT: mbar\r\n1: 20\r\n2: 21\r\nEND:\r\nEND:\r\n")
            << 27603 << "";
        QTest::newRow("no START:") << QByteArray("SNR: 063 02 00420\r\nANLAGE: OK\r\nEND:\r\n")
                                   << 27604 << "";
        // START with a four-digit year is refused.
        QTest::newRow("four-digit year")
            << QByteArray("SNR: 063 02 00420\r\nSTART: 1.4.2024 8:0:0\r\nEND:\r\n") << 27606
            << "";
        // Local times that fall in the Europe/Berlin spring gap or the autumn overlap are stored
        // as the same text, without shifting.
        QTest::newRow("daylight-saving gap")
            << QByteArray("SNR: 063 02 00420\r\nSTART: 31.3.24 2:30:00\r\nEND:\r\n") << 0
            << "2024-03-31 02:30:00";
        QTest::newRow("daylight-saving overlap")
            << QByteArray("SNR: 063 02 00420\r\nSTART: 27.10.24 2:30:00\r\nEND:\r\n") << 0
            << "2024-10-27 02:30:00";
    }

    void oneOddFileNeverBlocksTheFolder()
    {
        QFETCH(QByteArray, odd);
        QFETCH(int, reason);
        QFETCH(QString, stored);
        copyFixture(QStringLiteral("demo"));
        writeFile("LU4_0002_odd.txt", odd);
        // The zone scope object lives only for the run, so the comparisons below run outside it.
        const InfraredImport::Result result = [this] {
            const InfraredFiles::TimeZoneScope berlin("Europe/Berlin");
            return InfraredImport(*m_db, m_folder, true).run();
        }();
        QCOMPARE(int(result.status), int(InfraredImport::Status::Imported));
        // Four demo tests, plus the odd file's test when it is good.
        QCOMPARE(result.stored, reason ? 4 : 5);
        QCOMPARE(count(*m_db), reason ? 4 : 5);
        if (reason) {
            QVERIFY(!result.succeeded());
            QCOMPARE(result.invalidFiles, QStringList{"LU4_0002_odd.txt"});
            QCOMPARE(filesOf(m_folder), QStringList({"LU4_0002_odd.txt", "notes.txt"}));
            QCOMPARE(m_errors->messages.size(), 1);
            const QString message = m_errors->messages.first();
            // Matches only the text before the first % of the reason string, since the message
            // fills in its placeholders; for a text "abc %1 def" the check uses "abc ".
            QVERIFY2(message.contains(QDir(m_folder).absoluteFilePath("LU4_0002_odd.txt"))
                         && message.contains(StringTable::instance().text(reason).section(u'%', 0, 0)),
                     qPrintable(message));
        } else {
            QVERIFY(result.succeeded());
            QCOMPARE(filesOf(m_folder), QStringList{"notes.txt"});
            // Exactly one row must carry the wall-clock time as written in the file.
            QSqlQuery query = m_db->select(
                QStringLiteral("SELECT count(*) FROM Pruefungen WHERE PFG_Datum = ?"), {stored});
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
        }
    }

    void invalidValueNamesFileAndLine()
    {
        writeFile("LU4_0001.txt", "SNR: 1\r\nSTART: 30.2.24 10:0:0\r\nEND:\r\n");
        InfraredImport(*m_db, m_folder, false).run();
        QCOMPARE(m_errors->messages.size(), 1);
        const QString message = m_errors->messages.first();
        // The message must name the full path, the line number between spaces and the offending
        // line as read.
        QVERIFY2(message.contains(QDir(m_folder).absoluteFilePath("LU4_0001.txt"))
                     && message.contains(" 2 ") && message.contains("START: 30.2.24 10:0:0"),
                 qPrintable(message));
    }

    // A folder that does not exist, a path that is a file, and an empty setting must each fail
    // with one message.
    void badFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a file") << "Lumetra4Desktop.db";
        QTest::newRow("empty setting") << "";
    }

    void badFolder()
    {
        QFETCH(QString, folder);
        // An empty setting stays empty rather than becoming a path inside the temporary directory.
        const QString path = folder.isEmpty() ? folder : m_work->filePath(folder);
        const InfraredImport::Result result = InfraredImport(*m_db, path, true).run();
        QCOMPARE(int(result.status), int(InfraredImport::Status::Failed));
        QVERIFY(!result.succeeded());
        QCOMPARE(m_errors->messages.size(), 1);
        const QString message = m_errors->messages.first();
        // The message quotes the path; with an empty setting this only checks for the opening
        // quote.
        QVERIFY2(message.contains(u'"' + path), qPrintable(message));
    }

    void unreadableFolder()
    {
        // Owner permission bits only bind a user without elevated rights, so the test switches to
        // one.
        RUN_AS_UNPRIVILEGED_USER();
        copyFixture(QStringLiteral("demo"));
        // Write-only, with no read or search bit, so the folder cannot be listed.
        QFile::setPermissions(m_folder, QFileDevice::WriteOwner);
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        // Restores the bits before any check can return early, so the listing below and the
        // removal in cleanup still work.
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
        QCOMPARE(int(result.status), int(InfraredImport::Status::Failed));
        QCOMPARE(m_errors->messages.size(), 1);
        // All five files remain, since a folder that cannot be read deletes nothing.
        QCOMPARE(filesOf(m_folder).size(), 5);
    }

    // Nothing to do is no error, but the user learns which folder held no test file.
    void folderWithoutTestFilesIsNamed()
    {
        writeFile("notes.txt", "LU4 notes\r\n");
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, true).run();
        QCOMPARE(int(result.status), int(InfraredImport::Status::NoFiles));
        QVERIFY(result.succeeded());
        // No store was attempted, as no test file was found.
        QVERIFY(!result.storeRan());
        QVERIFY(m_errors->messages.isEmpty());
        QCOMPARE(filesOf(m_folder), QStringList{"notes.txt"});
        // The summary names the folder by its absolute path using the no-files text.
        QCOMPARE(result.summary(),
                 resString(TextId::ErrorNoInfraredFiles).arg(QDir(m_folder).absolutePath()));
    }

    void stopBeforeTheStoreKeepsEverything()
    {
        copyFixture(QStringLiteral("demo"));
        InfraredImport import(*m_db, m_folder, true);
        import.onFile = [&import](const QString &name) {
            if (name == QLatin1String("LU4_0003.txt"))
                import.requestStop();
        };
        const InfraredImport::Result result = import.run();
        // Stopped is not a success, yet it reports nothing, stores nothing and deletes nothing.
        QCOMPARE(int(result.status), int(InfraredImport::Status::Stopped));
        QVERIFY(!result.succeeded());
        QCOMPARE(count(*m_db), 0);
        QCOMPARE(filesOf(m_folder).size(), 5);
        QVERIFY(m_errors->messages.isEmpty());
    }

    // Carry-over follows the name order, whatever order the files were written in.
    void carryOverFollowsNameOrder()
    {
        // Written in reverse order: lu4_b before LU4_a. Ignoring case, LU4_a sorts first, so its
        // FIRMWARE line is read before b, which has none.
        writeFile("lu4_b.txt", "START: 2.1.24 0:0:0\r\nVOLUMEN: 100 l\r\nEND:\r\n");
        writeFile("LU4_a.TXT", "START: 1.1.24 0:0:0\r\nFIRMWARE: V3.10\r\nEND:\r\n");
        const InfraredImport::Result result = InfraredImport(*m_db, m_folder, false).run();
        QCOMPARE(result.stored, 2);
        QSqlQuery query = m_db->select(
            QStringLiteral("SELECT PFG_RefDruck FROM Pruefungen WHERE PFG_LeitungsVol = '100'"));
        QVERIFY(query.next());
        // b's row is picked by its volume, and the expected value checks what b took over from a.
        QCOMPARE(query.value(0).toString(), QStringLiteral("23"));
    }

    void fileThatCannotBeDeletedIsReported()
    {
        copyFixture(QStringLiteral("demo"));
        InfraredImport import(*m_db, m_folder, true);
        import.onStage = [this](InfraredImport::Stage stage) {
            if (stage == InfraredImport::Stage::Deleting)
                QFile::remove(QDir(m_folder).filePath("LU4_0003.txt")); // gone meanwhile
        };
        const InfraredImport::Result result = import.run();
        // The store still succeeded, so the status is Imported, but the undeleted file makes the
        // result a failure and is named in one message.
        QCOMPARE(int(result.status), int(InfraredImport::Status::Imported));
        QVERIFY(!result.succeeded());
        QCOMPARE(result.undeletedFiles, QStringList{"LU4_0003.txt"});
        QCOMPARE(result.deletedFiles.size(), 3);
        QCOMPARE(count(*m_db), 4);
        QCOMPARE(m_errors->messages.size(), 1);
        QVERIFY(m_errors->messages.first().contains("LU4_0003.txt"));
    }

private:
    // Files arrive, and have settled, before the import reads them.
    void copyFixture(const QString &name)
    {
        // Copies every fixture file and ages each one, so the import treats them as settled.
        const QDir source(fixtures + u'/' + name);
        const QStringList files = source.entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            QVERIFY(QFile::copy(source.filePath(file), QDir(m_folder).filePath(file)));
            age(file);
        }
    }

    // Writes the bytes and ages the file, unlike writeFresh.
    void writeFile(const char *name, const QByteArray &content)
    {
        QFile file(QDir(m_folder).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        age(QString::fromLatin1(name));
    }

    // Written just now, as a copy into the folder leaves it.
    void writeFresh(const char *name, const QByteArray &content)
    {
        QFile file(QDir(m_folder).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // The file is reopened because setFileTime needs an open file; the new modification time
        // is the current time.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }

    void age(const QString &name)
    {
        // Fails the running test if settle reports false.
        QVERIFY(InfraredFiles::settle(QDir(m_folder).filePath(name)));
    }

    static QByteArray fixture(const char *path)
    {
        QFile file(fixtures + u'/' + QString::fromLatin1(path));
        // Returns an empty array when the fixture cannot be opened, which makes the indexOf and
        // contains checks in the callers fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray fixtureOf(const QString &name) const
    {
        QFile file(QDir(m_folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Owns the temporary directory; the database file and the import folder both sit inside it.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_path;
    // Connection name from freshDatabaseAt, used to open m_db and any further connection to the
    // same file.
    QString m_connection;
    QString m_folder;
    std::unique_ptr<Database> m_db;
    // Collects the messages the import reports; tests compare its messages list.
    std::unique_ptr<CapturingPresenter> m_errors;
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(InfraredImportTest)
#include "InfraredImportTest.moc"
