#include "printing/ListPrinting.h"
#include "support/FileBytes.h"
#include "reports/ListDocument.h"
#include "support/PdfPrintDialog.h"
#include "support/PdfText.h"
#include "support/RecordingMessageBoxes.h"
#include "text/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A list printed from a window into a PDF file: the file is written as exports are written,
// an existing one is replaced only when the user says so, and the database and its files are
// never written, also not through a link.
class PdfTargetTest : public QObject
{
    Q_OBJECT

    static bool print()
    {
        return PrintList(nullptr, QStringLiteral("Liste"), [](bool) {
            return std::make_unique<ListDocument>(QStringList{"Kunden-Nr.", "Prüfer"},
                                                  QList<QStringList>{{"000101", "Max Printed"}});
        });
    }

private slots:
    void initTestCase() { StringTable::setLanguage(QStringLiteral("de")); }

    // What is under the chosen name, whether the user is asked, the answer, and what the
    // name holds afterwards: "pdf" the new list, "kept" what was there.
    void existingFileIsReplacedOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("present"); // "", "file", "link to file", "link nowhere"
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("result");
        QTest::newRow("free name") << "" << false << false << "pdf";
        QTest::newRow("file, replace") << "file" << true << true << "pdf";
        QTest::newRow("file, keep") << "file" << false << true << "kept";
        QTest::newRow("link, replace") << "link to file" << true << true << "pdf";
        QTest::newRow("link, keep") << "link to file" << false << true << "kept";
        QTest::newRow("dangling link, replace") << "link nowhere" << true << true << "pdf";
    }
    void existingFileIsReplacedOnlyWhenConfirmed()
    {
        QFETCH(QString, present);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, result);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("Liste.pdf"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        FileBytes::write(other, "someone else's file");
        if (present == QLatin1String("file"))
            FileBytes::write(pdf, "an older list");
        else if (present == QLatin1String("link to file"))
            QVERIFY(QFile::link(other, pdf));
        else if (present == QLatin1String("link nowhere"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.pdf")), pdf));
        const QByteArray before = FileBytes::read(pdf);
        RecordingMessageBoxes boxes;
        boxes.answers = {answer};
        PdfPrintDialog dialog(pdf);

        QCOMPARE(print(), result == QLatin1String("pdf"));
        QCOMPARE(boxes.questions.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY2(boxes.questions.first().contains(QDir::toNativeSeparators(pdf)),
                     qPrintable(boxes.questions.first()));
        // The file a link pointed to is never written; the link itself is what is replaced.
        QCOMPARE(FileBytes::read(other), QByteArray("someone else's file"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.pdf"))));
        if (result == QLatin1String("kept")) {
            QCOMPARE(FileBytes::read(pdf), before);
            QCOMPARE(QFileInfo(pdf).isSymLink(), present.startsWith(QLatin1String("link")));
            return;
        }
        QVERIFY(!QFileInfo(pdf).isSymLink());
        QVERIFY(FileBytes::read(pdf).startsWith("%PDF"));
        if (havePdfText())
            QVERIFY(pdfText(pdf).contains(QStringLiteral("Max Printed")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"Liste.pdf", "other.txt"}));
    }

    // A name typed without extension is written as a PDF with ".pdf"; when that file exists,
    // the question names it.
    void nameWithoutExtensionGetsPdf()
    {
        QTemporaryDir dir;
        PdfPrintDialog dialog(dir.filePath(QStringLiteral("Liste")));
        RecordingMessageBoxes boxes;
        QVERIFY(print());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Liste.pdf"});
        QVERIFY(FileBytes::read(dir.filePath(QStringLiteral("Liste.pdf"))).startsWith("%PDF"));
        QVERIFY(boxes.questions.isEmpty());

        boxes.answers = {false};
        QVERIFY(!print());
        QCOMPARE(boxes.questions.size(), 1);
        QVERIFY(boxes.questions.first().contains(
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("Liste.pdf")))));
    }

    // The database and the files beside it are refused with a message naming the file, even
    // through a link, even before the file exists; nothing is asked and nothing written.
    void databaseFilesAreNeverTheTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("viaLink");
        for (const char *name : {"Lumetra4Desktop.db", "Lumetra4Desktop.db-journal",
                                 "Lumetra4Desktop.db-wal", "Lumetra4Desktop.db.roster"}) {
            QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
            QTest::addRow("link to %s", name) << QString::fromLatin1(name) << true;
        }
        QTest::newRow("archive") << "Archiv/Archiv_2024.db" << false;
    }
    void databaseFilesAreNeverTheTarget()
    {
        QFETCH(QString, name);
        QFETCH(bool, viaLink);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Archiv")));
        const QByteArray database = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'd');
        FileBytes::write(dir.filePath(QStringLiteral("Lumetra4Desktop.db")), database);
        FileBytes::write(dir.filePath(QStringLiteral("Archiv/Archiv_2024.db")), database);
        FileBytes::write(dir.filePath(QStringLiteral("Lumetra4Desktop.db-journal")), "journal");
        // The write-ahead log does not exist yet: its name alone is the database's.
        const QString target = dir.filePath(name);
        const QByteArray before = FileBytes::read(target);
        const bool existed = QFileInfo::exists(target);
        const QString chosen = viaLink ? dir.filePath(QStringLiteral("Liste.pdf")) : target;
        if (viaLink)
            QVERIFY(QFile::link(target, chosen));
        RecordingMessageBoxes boxes;
        boxes.answers = {true, true};
        PdfPrintDialog dialog(chosen);

        QVERIFY(!print());
        QVERIFY(boxes.questions.isEmpty());
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.first().text.contains(QDir::toNativeSeparators(chosen)),
                 qPrintable(boxes.shown.first().text));
        QCOMPARE(QFileInfo::exists(target), existed);
        QCOMPARE(FileBytes::read(target), before);
        QCOMPARE(FileBytes::read(dir.filePath(QStringLiteral("Lumetra4Desktop.db"))), database);
        QCOMPARE(QFileInfo(chosen).isSymLink(), viaLink);
    }
};

QTEST_MAIN(PdfTargetTest)
#include "PdfTargetTest.moc"
