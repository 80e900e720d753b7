/*
 * Recolours an icon for a dark palette. At each of several fixed sizes it redraws the icon's dark,
 * visible pixels in the palette's text colour, keeping each pixel's alpha.
 */
#include "widgets/ReadableIcon.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr int darkLine = 80;       // lightness below which a pixel counts as a dark line
constexpr int darkBackground = 128; // lightness below which the window colour is dark
constexpr int iconSizes[] = {16, 22, 24, 32, 48};

} // namespace

QIcon readableIcon(const QIcon &icon, const QPalette &palette)
{
    // A window colour with lightness 128 or more counts as light, so the icon is returned
    // unchanged.
    if (palette.color(QPalette::Window).lightness() >= darkBackground)
        return icon;
    const QColor text = palette.color(QPalette::WindowText);
    QIcon readable;
    for (const int size : iconSizes) {
        QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Fully transparent pixels are skipped. A pixel of lightness 60 takes the text
                // colour, while one of lightness 80 or more keeps its own colour.
                if (pixel.alpha() > 0 && pixel.lightness() < darkLine) {
                    QColor light = text;
                    light.setAlpha(pixel.alpha());
                    image.setPixelColor(x, y, light);
                }
            }
        }
        readable.addPixmap(QPixmap::fromImage(image));
    }
    return readable;
}
