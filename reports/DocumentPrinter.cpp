#include "reports/DocumentPrinter.h"

#include "reports/PageContext.h"
#include "reports/PagedDocument.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

bool DocumentPrinter::writePdf(const PagedDocument &document, const QString &path,
                               QString *error, const QString &title)
{
    // Painted into memory first: the PDF writer ignores a write that a full disk cuts short,
    // so the file is written in one piece, every byte of it counted and flushed before the
    // commit (which would rename it even after a failed flush).
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Lumetra 4 Desktop"));
        writer.setTitle(title);
        QString printError;
        if (!print(document, writer, &printError)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, printError);
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush()
        || !file.commit()) {
        if (error) {
            const QString reason = file.error() == QFileDevice::NoError
                                       ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                                       : file.errorString();
            *error = QStringLiteral("%1: %2").arg(path, reason);
        }
        file.cancelWriting();
        return false;
    }
    return true;
}
