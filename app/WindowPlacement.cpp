/*
 * Converts a window's geometry between pixels and twips at the window's vertical logical DPI and
 * keeps it, with a minimised or maximised state, in the INI section named by a tag. The overloads
 * without a tag use the window's objectName. A failed save is reported through ErrorReport with
 * the INI file's last error.
 */
#include "app/WindowPlacement.h"

#include "data/ErrorReport.h"
#include "data/FormPosition.h"
#include "data/IniFile.h"

#include <QWidget>

namespace {

double dpiOf(const QWidget *window)
{
    // A DPI of zero or less falls back to 96, so a window without a valid DPI still converts.
    return window->logicalDpiY() > 0 ? window->logicalDpiY() : 96.0;
}

} // namespace

void SaveFormPosition(IniFile &ini, const QWidget *window)
{
    SaveFormPosition(ini, window, window->objectName());
}

void RestoreFormPosition(const IniFile &ini, QWidget *window, qint16 defaultHeight,
                         qint16 defaultWidth, qint16 defaultState)
{
    RestoreFormPosition(ini, window, window->objectName(), defaultHeight, defaultWidth,
                        defaultState);
}

void SaveFormPosition(IniFile &ini, const QWidget *window, const QString &tag)
{
    FormPlacement placement;
    // Only the minimised and maximised states are set here; any other window keeps the state
    // FormPlacement starts with.
    if (window->isMinimized())
        placement.state = FormPlacement::Minimised;
    else if (window->isMaximized())
        placement.state = FormPlacement::Maximised;
    const double dpi = dpiOf(window);
    const QRect g = window->geometry();
    placement.left = static_cast<qint16>(pixelsToTwips(g.x(), dpi));
    placement.top = static_cast<qint16>(pixelsToTwips(g.y(), dpi));
    placement.height = static_cast<qint16>(pixelsToTwips(g.height(), dpi));
    placement.width = static_cast<qint16>(pixelsToTwips(g.width(), dpi));
    if (!SaveFormPosition(ini, tag, placement))
        ErrorReport::ShowError({75, QStringLiteral("SaveFormPosition"), ini.lastError()});
}

void RestoreFormPosition(const IniFile &ini, QWidget *window, const QString &tag,
                         qint16 defaultHeight, qint16 defaultWidth, qint16 defaultState)
{
    const FormPlacement p =
        RestoreFormPosition(ini, tag, defaultHeight, defaultWidth, defaultState);
    const double dpi = dpiOf(window);
    // Geometry is set before the state, so a window restored maximised or minimised keeps the
    // stored normal geometry to return to.
    window->setGeometry(twipsToPixels(p.left, dpi), twipsToPixels(p.top, dpi),
                        twipsToPixels(p.width, dpi), twipsToPixels(p.height, dpi));
    if (p.state == FormPlacement::Maximised)
        window->setWindowState(Qt::WindowMaximized);
    else if (p.state == FormPlacement::Minimised)
        window->setWindowState(Qt::WindowMinimized);
}
