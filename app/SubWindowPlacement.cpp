#include "app/SubWindowPlacement.h"

#include "data/ErrorReport.h"
#include "data/FormPosition.h"
#include "data/IniFile.h"

#include <QMdiSubWindow>

namespace {

QWidget *frameOf(const QWidget *child)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    return frame ? static_cast<QWidget *>(frame) : const_cast<QWidget *>(child);
}

double dpiOf(const QWidget *window)
{
    return window->logicalDpiY() > 0 ? window->logicalDpiY() : 96.0;
}

} // namespace

void SaveSubWindowPosition(IniFile &ini, const QWidget *child)
{
    const QWidget *frame = frameOf(child);
    FormPlacement placement;
    if (frame->isMinimized())
        placement.state = FormPlacement::Minimised;
    else if (frame->isMaximized())
        placement.state = FormPlacement::Maximised;
    const double dpi = dpiOf(frame);
    const QRect g = frame->geometry();
    placement.left = static_cast<qint16>(pixelsToTwips(g.x(), dpi));
    placement.top = static_cast<qint16>(pixelsToTwips(g.y(), dpi));
    placement.height = static_cast<qint16>(pixelsToTwips(g.height(), dpi));
    placement.width = static_cast<qint16>(pixelsToTwips(g.width(), dpi));
    if (!SaveFormPosition(ini, child->objectName(), placement))
        ErrorReport::ShowError({75, QStringLiteral("SaveFormPosition"), ini.lastError()});
}

void RestoreSubWindowPosition(const IniFile &ini, QWidget *child, qint16 defaultHeight,
                              qint16 defaultWidth, qint16 defaultState)
{
    QWidget *frame = frameOf(child);
    const FormPlacement p = RestoreFormPosition(ini, child->objectName(), defaultHeight,
                                                defaultWidth, defaultState);
    const double dpi = dpiOf(frame);
    const QRect saved(twipsToPixels(p.left, dpi), twipsToPixels(p.top, dpi),
                      twipsToPixels(p.width, dpi), twipsToPixels(p.height, dpi));
    frame->setGeometry(QRect(saved.topLeft(), saved.size().expandedTo(frame->minimumSizeHint())));
    if (p.state == FormPlacement::Maximised)
        frame->showMaximized();
    else if (p.state == FormPlacement::Minimised)
        frame->showMinimized();
}
