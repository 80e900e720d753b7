#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a PDF file for the archive says about itself: title, subject and date, in its document
// information and, the same, in its XMP metadata with the PDF/A-1b identification.
struct PdfArchiveInfo
{
    QString title;
    QString subject;
    QDateTime date; // invalid: the time the file is written

    static inline const QString creator = QStringLiteral("Lumetra 4 Desktop");

    // The XMP metadata packet for the PDF writer.
    QByteArray xmp() const;
    // Gives the complete PDF pdf, as the writer left it, a document information dictionary with
    // the same entries as xmp(): appended as an incremental update, which PDF/A allows, so the
    // pages stay byte for byte as written. False when pdf has no trailer to update.
    bool appendTo(QByteArray &pdf) const;
    // The date as PDF writes it (D:YYYYMMDDHHmmSS+HH'mm') and as XMP writes it.
    QByteArray pdfDate() const;
    QByteArray xmpDate() const;
    static QByteArray producer();
};
