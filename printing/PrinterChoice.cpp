/*
 * Keeps a printer name for this process in a file-level string and points each native print at it;
 * the system's default printer is not changed here.
 */
#include "printing/PrinterChoice.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString chosen;
}

bool PrinterChoice::SetDefaultPrinter(const QString &printerName)
{
    // An empty or unknown name is refused, and the earlier choice stays.
    if (printerName.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(printerName))
        return false;
    chosen = printerName;
    return true;
}

QString PrinterChoice::chosenPrinter()
{
    return chosen;
}

void PrinterChoice::apply(QPrinter &printer)
{
    if (!chosen.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(chosen);
}
