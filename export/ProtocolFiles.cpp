/*
 * Writes one protocol PDF per test into a folder. fileName builds each name from the customer
 * number, date and kind, after safe has replaced the characters file systems refuse. archiveInfo
 * gives each PDF its title, subject and date. writeEach first settles every name and checks for
 * files already there, and only then reads each test with its curves and writes it through
 * PdfFile.
 */
#include "export/ProtocolFiles.h"

#include "export/PdfFile.h"
#include "model/Test.h"
#include "model/TestKind.h"
#include "model/TestTexts.h"
#include "reports/ProtocolBuilder.h"
#include "text/Localisation.h"
#include "text/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Each control character, folder separator, wildcard, blank and invisible format character becomes
// "_", so "A 12/3" gives "A_12_3".
QString safe(const QString &text)
{
    QString name;
    for (const QChar c : text) {
        const bool refused = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':'
                             || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
                             || c == u'|' || c.isSpace() || c.category() == QChar::Other_Format;
        name += refused ? QChar(u'_') : c;
    }
    // No leading dot (a hidden file), no trailing dot or blank (refused by Windows).
    while (name.startsWith(u'.') || name.startsWith(u'_'))
        name.remove(0, 1);
    // Runs of "." and "_" go from both ends, so ".x?" becomes ".x_" and then "x". A text made only
    // of refused characters gives an empty name.
    while (name.endsWith(u'.') || name.endsWith(u'_'))
        name.chop(1);
    return name;
}

// The test's date as the clock of the instrument read it, in local time for the metadata.
QDateTime localDate(const Test &test)
{
    // The value carries the same clock reading as a local time. An invalid date gives a null
    // QDateTime.
    return test.date.isValid() ? QDateTime(test.date.date(), test.date.time()) : QDateTime();
}

} // namespace

QString ProtocolFiles::fileName(const Test &test)
{
    QStringList parts;
    const QString customer = safe(test.customerNumber.trimmed());
    if (!customer.isEmpty())
        parts << customer;
    if (test.date.isValid())
        parts << test.date.toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
    const QString kind = safe(TestKindText(testKindOf(test.kind)));
    if (!kind.isEmpty())
        parts << kind;
    // Missing parts leave no doubled "_", and with none of the three parts the name is
    // "Protokoll".
    QString base = parts.join(u'_');
    if (base.isEmpty())
        base = QStringLiteral("Protokoll");
    // The base is cut to 180 characters before ".pdf" is added, so the extension always survives.
    return base.left(180) + QStringLiteral(".pdf");
}

PdfArchiveInfo ProtocolFiles::archiveInfo(const Test &test)
{
    PdfArchiveInfo info;
    const QString kind = TestKindText(testKindOf(test.kind));
    const QLocale locale = programLocale();
    const QString day = locale.toString(localDate(test).date(), fixedShortDateFormat(locale));
    const QString when = day + u' ' + locale.toString(localDate(test).time(), QStringLiteral("HH:mm"));
    QString customer = test.customerNumber.trimmed();
    const QString name = QStringList{test.customer.name1, test.customer.name2}
                             .join(u' ')
                             .trimmed();
    if (!name.isEmpty())
        customer += (customer.isEmpty() ? QString() : QStringLiteral(" ")) + name;
    // simplified() collapses the blanks an empty part leaves, so a missing customer number leaves
    // no double space in the title.
    info.title = QStringList{kind, test.customerNumber.trimmed(), day}
                     .join(u' ')
                     .simplified();
    info.subject = resString(TextId::ProtocolSubject).arg(kind, when, customer);
    info.date = localDate(test);
    return info;
}

ProtocolFiles::Result ProtocolFiles::writeEach(ProtocolBuilder &builder,
                                               const ProtocolBatch::Tests &tests,
                                               const QString &folder,
                                               ExportFile::Existing existing, int copies,
                                               bool landscape)
{
    Result result;
    // mkpath also succeeds for a folder that exists already; only a failure ends the run before
    // any test is read.
    if (!QDir().mkpath(folder)) {
        result.result = ExportFile::Result::Failed;
        result.failure = resString(TextId::ErrorFileNotCreated)
                             .arg(folder, resString(TextId::ErrorFolderNotCreated));
        return result;
    }
    // The names first, all of them: a name taken stops the run before anything is written.
    QList<int> printed;
    QStringList names;
    QSet<QString> used;
    for (int index = 0; index < tests.count; ++index) {
        // Curves are skipped in this pass. Tests that builder.check refuses get no name and no
        // file.
        const Test test = tests.at(index, Test::Curves::Skip);
        if (!builder.check(test))
            continue;
        const QString name = fileName(test);
        QString unique = name;
        // Names are compared in lower case, so "A.pdf" and "a.pdf" clash. A clash drops the four
        // characters of ".pdf" and adds "_2", then "_3" and so on, until the name is free.
        for (int number = 2; used.contains(unique.toLower()); ++number)
            unique = name.chopped(4) + QStringLiteral("_%1.pdf").arg(number);
        used.insert(unique.toLower());
        const QString path = QDir(folder).filePath(unique);
        // With Keep, the first existing file stops the run before any file is written. Otherwise
        // the path is passed on to PdfFile together with the same setting.
        if (existing == ExportFile::Existing::Keep && QFileInfo(path).exists()) {
            result.result = ExportFile::Result::Exists;
            result.taken = path;
            result.failure = QStringLiteral("%1: %2 %3")
                                 .arg(path, resString(TextId::ErrorFileExists),
                                      resString(TextId::EnterDifferentFileName));
            return result;
        }
        printed << index;
        names << path;
    }
    // printed and names run in step: entry i of each belongs to the same test.
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const Test test = tests.at(printed.at(i), Test::Curves::Read);
        // Each file gets a batch of just its own test, now read with its curves.
        const ProtocolBatch batch(builder, QList<Test>{test}, copies, landscape);
        QString failure;
        const ExportFile::Result written =
            PdfFile::write(batch, names.at(i), existing, &failure, archiveInfo(test));
        // A failure stops at that file. The files written before it stay on disk and are listed in
        // result.files.
        if (written != ExportFile::Result::Written) {
            result.result = written;
            result.failure = failure;
            return result;
        }
        result.files << names.at(i);
    }
    return result;
}
