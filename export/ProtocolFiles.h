#pragma once

#include "export/ExportFile.h"
#include "reports/PdfArchiveInfo.h"
#include "reports/ProtocolBatch.h"

#include <QString>
#include <QStringList>

class ProtocolBuilder;
struct Test;

// One PDF file per test in a folder, so that each customer's protocol can be filed or sent on
// its own: named by customer number, test date and kind, and saying the same of itself.
namespace ProtocolFiles {

// "<customer number>_<yyyy-MM-dd>_<HH-mm>_<kind>.pdf", every character that a file system of
// Linux, Windows or a USB stick refuses or that separates folders replaced by '_'; the customer
// number is left out when the test has none.
QString fileName(const Test &test);
// The PDF's title, subject and date: the test's kind, customer and date.
PdfArchiveInfo archiveInfo(const Test &test);

struct Result
{
    ExportFile::Result result = ExportFile::Result::Written;
    QStringList files; // the files written, in the order of the tests
    QString failure;   // the message when result is not Written
    QString taken;     // with Exists: the first file of a name that was there already
};

// Writes the protocol of every test that has one into folder (made when missing), copies
// pages of each. Two tests of one name get "_2", "_3"... An existing file is replaced only
// with Existing::Replace; otherwise, and for a folder that cannot be made, nothing is
// written at all. Throws RuntimeErrorException as ProtocolBuilder::build does.
Result writeEach(ProtocolBuilder &builder, const ProtocolBatch::Tests &tests,
                 const QString &folder, ExportFile::Existing existing, int copies = 1,
                 bool landscape = false);

} // namespace ProtocolFiles
