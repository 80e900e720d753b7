#pragma once

#include "export/ExportFile.h"

#include <QString>

#include <optional>

class PagedDocument;
class QPrinter;
class QWidget;

// A print that the dialog sent into a PDF file. The file is written as exports are written,
// never through a link and never over the database or its files; an existing file is replaced
// only when the user says so.
class PdfTarget
{
public:
    // Where the user sent a print: paper (no file), or a PDF file the user agreed to write.
    struct Choice
    {
        std::optional<QString> file;
        ExportFile::Existing existing = ExportFile::Existing::Keep;
        bool eachToFolder = false; // one PDF per test, into a folder still to be chosen
    };

    // Shows the print dialog and, for a PDF file, asks before an existing file is replaced and
    // refuses the database's files with a message. Nothing when nothing is to be printed.
    static std::optional<Choice> choose(QWidget *parent, QPrinter &printer);
    // The same for protocols, which may also go one PDF per test into a folder.
    static std::optional<Choice> chooseForProtocols(QWidget *parent, QPrinter &printer);

    // Writes the document; false with the message in error.
    static bool write(const PagedDocument &document, const QString &file,
                      ExportFile::Existing existing, const QString &title, QString *error);

private:
    static std::optional<QString> fileOf(const QPrinter &printer);
    static std::optional<Choice> confirmed(QWidget *parent, const QPrinter &printer);
    static std::optional<ExportFile::Existing> confirm(QWidget *parent, const QString &file);
};
