/*
 * Checks the PDF output of the command line program's print-protocol command. initTestCase builds
 * one shared home folder in m_home: it runs init, imports the demo infrared files, then edits the
 * database directly. Each test slot then writes protocols from that shared data, so the slots
 * depend on initTestCase having run first. The helpers run and fonts wrap the poppler tools
 * pdfinfo and pdffonts, whose text output is what the checks read.
 */
#include "support/CliRun.h"
#include "support/Fixtures.h"
#include "support/PdfText.h"

#include "database/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Protocols for the archive: PDF/A-1b files whose fonts are all embedded and whose title,
// subject and date are the test's, as pdfinfo and pdffonts read them; one file per test with
// print-protocol --each-to, named by customer number, test date and kind.
class ArchivePdfTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Starts the program, waits at most 30 seconds and returns what it wrote to standard output as
    // UTF-8. If the program cannot start or is too slow, the result is whatever arrived, often
    // empty, so a check fails instead of hanging.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The fonts pdffonts lists, one line each, and whether each is embedded.
    static QList<QPair<QString, bool>> fonts(const QString &pdf)
    {
        QList<QPair<QString, bool>> found;
        // pdffonts prints a heading line and a dashed rule before the table, so the first two
        // lines are skipped. The empty piece after the last newline has no columns and is dropped
        // by the size check below.
        const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(u'\n');
        for (const QString &line : lines.mid(2)) {
            // The type column can hold spaces, as in "CID TrueType", so the emb column is counted
            // from the end: the last two columns are the object number and generation, before them
            // uni and sub. In a nine-column line that puts emb at index 4.
            const QStringList columns = line.simplified().split(u' ');
            if (columns.size() >= 6)
                found.append({columns.first(), columns.at(columns.size() - 5) == u"yes"});
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every slot of the class.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()
            || !havePdfText())
            QSKIP("poppler-utils are missing");
        // init makes the database and import-ir loads the demo fixture. The test slots below
        // expect five new tests after the changes that follow.
        QVERIFY(runCli(m_home.path(), {QStringLiteral("init")}).exitCode == 0);
        QVERIFY(runCli(m_home.path(), {QStringLiteral("import-ir"), QStringLiteral("--folder"),
                                       fixturePath(QStringLiteral("infrared/demo"))})
                    .exitCode
                == 0);
        // A second test of the same customer, kind and minute, and a customer number no file
        // system takes as it is.
        Database db;
        // The database file is opened directly, outside the command line program, to add data the
        // fixture lacks.
        db.open(Database::BuildConnectionString(
            m_home.filePath(QStringLiteral("Lumetra4Desktop.db"))));
        // Each copy of a test of customer 4711 is shifted by only two seconds, so its file name,
        // which shows just the minute, collides with the original's and must take a suffix.
        // PFG_NeuePruefung is 1 so that --new lists the copy, and the remark 'zweite' tells the
        // two files apart.
        db.execute(QStringLiteral(
            "INSERT INTO Pruefungen (PFG_KundenNr, PFG_Pruefart, PFG_Datum, PFG_FabNr, "
            "PFG_NeuePruefung, PFG_Befund, PFG_Druck, PFG_EndDruck, PFG_Bemerkung) "
            "SELECT PFG_KundenNr, PFG_Pruefart, datetime(PFG_Datum, '+2 seconds'), PFG_FabNr, "
            "1, PFG_Befund, PFG_Druck, PFG_EndDruck, 'zweite' FROM Pruefungen "
            "WHERE PFG_KundenNr = '4711'"));
        // The expected names below show how this customer number appears in a file name.
        db.execute(QStringLiteral("UPDATE Pruefungen SET PFG_KundenNr = 'A/B:7?' WHERE "
                                  "PFG_KundenNr = '815'"));
    }

    void oneFilePerTestNamedByCustomerDateAndKind()
    {
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Protokolle"));
        const CliResult result =
            runCli(m_home.path(), {"print-protocol", "--new", "--each-to", folder});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // Sorting by name keeps the comparison independent of directory order.
        QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Names follow customer_yyyy-MM-dd_HH-mm_kind. The second file of a colliding name gets
        // _2.
        QCOMPARE(names, (QStringList{"4711_2024-03-14_09-26_Dichtheitsprüfung.pdf",
                                     "4711_2024-03-14_09-26_Dichtheitsprüfung_2.pdf",
                                     "4712_2024-03-15_11-45_Gebrauchsfähigkeitsprüfung.pdf",
                                     "A_B_7_2024-03-15_08-00_Reglerprüfung.pdf",
                                     "M2_2024-03-14_10-02_Belastungsprüfung.pdf"}));
        QVERIFY(result.out.contains(QStringLiteral("5 Protokolle in '%1' geschrieben.").arg(folder)));
        // Each file holds its own test's protocol, one page.
        const QString second = pdfText(folder + QStringLiteral(
                                           "/4711_2024-03-14_09-26_Dichtheitsprüfung_2.pdf"));
        QVERIFY2(second.contains(QStringLiteral("zweite")), qPrintable(second));
        QVERIFY(!pdfText(folder + QStringLiteral("/4711_2024-03-14_09-26_Dichtheitsprüfung.pdf"))
                     .contains(QStringLiteral("zweite")));

        for (const QString &name : names) {
            const QString pdf = folder + u'/' + name;
            const QString info = run(QStringLiteral("pdfinfo"), {pdf});
            // The newline after the 1 keeps a count such as 10 from matching.
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                     qPrintable(info));
            // The identification of PDF/A-1b, in the metadata the standard asks for.
            const QString meta = run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
            QVERIFY2(meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))
                         && meta.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")),
                     qPrintable(meta));
            const QList<QPair<QString, bool>> used = fonts(pdf);
            QVERIFY(!used.isEmpty());
            for (const auto &[font, embedded] : used)
                QVERIFY2(embedded, qPrintable(pdf + u' ' + font));
        }
        // Title, subject and date are the test's: the same in the document information and
        // in the metadata.
        const QString pdf = folder + QStringLiteral("/M2_2024-03-14_10-02_Belastungsprüfung.pdf");
        // -isodates prints the date in ISO form. The check stops at the minute, so the seconds of
        // the test are not compared.
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
        QVERIFY2(info.contains(QStringLiteral("Title:           Belastungsprüfung M2 14.03.2024")),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral(
                     "Subject:         Belastungsprüfung vom 14.03.2024 10:02, Kunde M2")),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("CreationDate:    2024-03-14T10:02:")), qPrintable(info));
        const QString meta = run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
        QVERIFY(meta.contains(QStringLiteral("Belastungsprüfung vom 14.03.2024 10:02, Kunde M2")));
        QVERIFY(meta.contains(QStringLiteral("<xmp:CreateDate>2024-03-14T10:02:")));
    }

    // A file of one of the names already there: nothing is written, unless --overwrite.
    void existingFilesAndBadArguments()
    {
        QTemporaryDir out;
        const QString taken = out.filePath(QStringLiteral("M2_2024-03-14_10-02_Belastungsprüfung.pdf"));
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        // With one name taken, the run exits 1 and the folder still holds only that file, so none
        // of the five protocols is written.
        CliResult result = runCli(m_home.path(), {"print-protocol", "--new", "--each-to", out.path()});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(taken) && result.err.contains(QStringLiteral("--overwrite")),
                 qPrintable(result.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QFileInfo(taken).fileName()});
        // With --overwrite the taken file is replaced, leaving five files, and the check on the
        // next line shows that its content is now a protocol.
        result = runCli(m_home.path(),
                        {"print-protocol", "--new", "--each-to", out.path(), "--overwrite"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 5);
        QVERIFY(run(QStringLiteral("pdfinfo"), {taken}).contains(QStringLiteral("Belastungsprüfung")));

        // Giving both destinations is a usage error with exit code 2, unlike the file errors,
        // which exit 1.
        result = runCli(m_home.path(), {"print-protocol", "--new", "--each-to", out.path(),
                                        "--pdf", out.filePath(QStringLiteral("all.pdf"))});
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains(QStringLiteral("either --pdf FILE or --each-to DIR")));
        // A folder below a regular file cannot be made, so the run fails and names that path.
        const QString belowAFile = taken + QStringLiteral("/sub");
        result = runCli(m_home.path(), {"print-protocol", "--new", "--each-to", belowAFile});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(belowAFile), qPrintable(result.err));
    }

    // The print of all listed tests into one file is PDF/A-1b too.
    void oneFileForAllIsPdfA()
    {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("alle.pdf"));
        const CliResult result = runCli(m_home.path(), {"print-protocol", "--new", "--pdf", pdf});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf})
                    .contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>")));
        // The five new tests, at one page each, make five pages. The spacing matches pdfinfo's
        // aligned output.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:           5")));
        for (const auto &[font, embedded] : fonts(pdf))
            QVERIFY2(embedded, qPrintable(font));
    }
};

QTEST_GUILESS_MAIN(ArchivePdfTest)
#include "ArchivePdfTest.moc"
