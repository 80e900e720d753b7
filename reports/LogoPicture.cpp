/*
 * Loads a logo once into a drawing closure, either an SVG renderer or a decoded raster image, and
 * fits it into any target rectangle at paint time; both paths go through fitted(), so the picture
 * keeps its aspect ratio and is centred.
 */
#include "reports/LogoPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

LogoPicture::LogoPicture(const QString &file) : m_file(file)
{
    // A missing path or one that is not a regular file leaves m_drawing empty, so isValid() is
    // false while file() still returns the path.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto renderer = std::make_shared<QSvgRenderer>(file);
        if (!renderer->isValid() || renderer->defaultSize().isEmpty())
            return;
        m_drawing = [renderer](QPainter &painter, const QRectF &target) {
            renderer->render(&painter, fitted(target, renderer->defaultSize()));
        };
        return;
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    m_drawing = [image](QPainter &painter, const QRectF &target) {
        painter.drawImage(fitted(target, image.size()), image);
    };
}

QRectF LogoPicture::fitted(const QRectF &target, const QSizeF &size)
{
    if (size.isEmpty() || target.isEmpty())
        return target;
    // For example, a 200×100 image in a 100×100 target scales to 100×50 and is centred, leaving 25
    // units above and below.
    const QSizeF scaled = size.scaled(target.size(), Qt::KeepAspectRatio);
    QRectF result(QPointF(), scaled);
    result.moveCenter(target.center());
    return result;
}
