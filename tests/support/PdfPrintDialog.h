#pragma once

#include "printing/PrintDialog.h"

#include <QPrinter>

// Answers the print dialog with a PDF file, a number of copies and an orientation, or cancels
// when the path is empty; counts how often it was asked. Installs itself for its lifetime.
class PdfPrintDialog : public PrintDialog
{
public:
    explicit PdfPrintDialog(QString pdfPath = {}, int copyCount = 1)
        : path(std::move(pdfPath)), copies(copyCount)
    {
        install(this);
    }
    ~PdfPrintDialog() override { install(nullptr); }

    bool choose(QWidget *, QPrinter &printer) override
    {
        ++asked;
        if (path.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setCopyCount(copies);
        if (landscape)
            printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }

    // Protocols: one PDF per test into a folder instead (the folder dialog asks which).
    bool chooseProtocols(QWidget *parent, QPrinter &printer, bool *eachToFolder) override
    {
        *eachToFolder = eachToFolderChosen;
        if (eachToFolderChosen) {
            ++asked;
            return true;
        }
        return choose(parent, printer);
    }

    QString path;
    int copies;
    bool eachToFolderChosen = false;
    bool landscape = false;
    int asked = 0;
};
