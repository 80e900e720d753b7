#pragma once

#include <QByteArray>
#include <QString>

class PagedDocument;
struct PdfArchiveInfo;
class QPagedPaintDevice;

// Prints a paged document onto a paged device (a printer or a PDF writer), or into the bytes
// of a PDF file (which ExportFile then writes).
class DocumentPrinter
{
public:
    // Prints every page; false with a message when the device cannot be painted on.
    static bool print(const PagedDocument &document, QPagedPaintDevice &device,
                      QString *error = nullptr);
    // The document as a PDF file's bytes; false with a message when it cannot be painted.
    static bool pdf(const PagedDocument &document, QByteArray *bytes, QString *error = nullptr,
                    const QString &title = QString());
    // The same as a PDF/A-1b file for the archive (fonts embedded), with its title, subject and
    // date in the document information and the XMP metadata.
    static bool pdf(const PagedDocument &document, QByteArray *bytes, QString *error,
                    const PdfArchiveInfo &info);
};
