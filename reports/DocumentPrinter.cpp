#include "reports/DocumentPrinter.h"

#include "reports/PageContext.h"
#include "reports/PagedDocument.h"
#include "reports/PdfArchiveInfo.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>


bool DocumentPrinter::print(const PagedDocument &document, QPagedPaintDevice &device,
                            QString *error)
{
    const PageSetup setup = document.pageSetup();
    device.setPageLayout(setup.pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("the printer or file cannot be painted on");
        return false;
    }
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    PageContext context;
    context.pages = document.pageCount();
    for (int index = 0; index < context.pages; ++index) {
        if (index > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("page %1 could not be started").arg(index + 1);
            painter.end();
            return false;
        }
        context.page = index + 1;
        document.paintPage(painter, paper, index, context);
    }
    return painter.end();
}

bool DocumentPrinter::pdf(const PagedDocument &document, QByteArray *bytes, QString *error,
                          const QString &title)
{
    PdfArchiveInfo info;
    info.title = title;
    return pdf(document, bytes, error, info);
}

bool DocumentPrinter::pdf(const PagedDocument &document, QByteArray *bytes, QString *error,
                          const PdfArchiveInfo &info)
{
    // Painted into memory: the PDF writer ignores a write that a full disk cuts short, so the
    // file is written elsewhere in one piece, every byte of it counted.
    bytes->clear();
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    // Every PDF the program writes may be filed for decades: PDF/A-1b, its fonts embedded.
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setCreator(PdfArchiveInfo::creator);
    writer.setTitle(info.title);
    writer.setDocumentXmpMetadata(info.xmp());
    if (!print(document, writer, error))
        return false;
    if (!info.appendTo(*bytes)) {
        if (error)
            *error = QStringLiteral("the PDF file's document information could not be written");
        return false;
    }
    return true;
}
