#pragma once

#include "export/ExportFile.h"

#include <QString>

class PagedDocument;
struct PdfArchiveInfo;

// A printed document written as a PDF file, as export files are written: complete or not at
// all, never through a link, never over the database or its files, and over an existing file
// only when replacing was asked for.
class PdfFile
{
public:
    // On anything but Written, failure holds the message, naming the file.
    static ExportFile::Result write(const PagedDocument &document, const QString &path,
                                    ExportFile::Existing existing, QString *failure,
                                    const QString &title = QString());
    // The same with the title, subject and date the file says of itself.
    static ExportFile::Result write(const PagedDocument &document, const QString &path,
                                    ExportFile::Existing existing, QString *failure,
                                    const PdfArchiveInfo &info);
};
