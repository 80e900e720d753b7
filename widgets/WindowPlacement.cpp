#include "widgets/WindowPlacement.h"

#include "core/ErrorReport.h"
#include "settings/FormPosition.h"
#include "settings/IniFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

namespace {

// The placement kept on a window until its frame exists.
const char *const pendingPlacement = "lumetra4PendingPlacement";

struct Placement
{
    QRect geometry;      // in pixels; the position counts only when saved
    bool saved = false;  // the INI section held a size
    qint16 state = FormPlacement::Normal;

    QVariant toVariant() const { return QVariantList{geometry, saved, state}; }
    static Placement fromVariant(const QVariant &value)
    {
        const QVariantList v = value.toList();
        return {v.value(0).toRect(), v.value(1).toBool(), qint16(v.value(2).toInt())};
    }
};

double dpiOf(const QWidget *window)
{
    return window->logicalDpiY() > 0 ? window->logicalDpiY() : 96.0;
}

QMdiSubWindow *frameOf(const QWidget *window)
{
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

// What the frame adds around its window: title bar and borders.
QSize frameBorder(const QMdiSubWindow *frame, const QWidget *window)
{
    return frame ? (frame->sizeHint() - window->sizeHint()).expandedTo(QSize(0, 0)) : QSize(0, 0);
}

QSize workAreaSize(const QMdiSubWindow *frame)
{
    return frame && frame->mdiArea() ? frame->mdiArea()->viewport()->size() : QSize();
}

// Gives target (the window, or its frame in the work area) the kept placement. Without a kept
// size the default grows to what the content asks for. Returns false when the window has no
// kept size and its content needs more than the work area: it is best shown maximised then.
bool applyPlacement(QWidget *target, const QWidget *window, const Placement &placement)
{
    if (placement.saved) {
        target->setGeometry(placement.geometry);
        return true;
    }
    const QSize border = frameBorder(frameOf(window), window);
    const QSize size = placement.geometry.size()
                           .expandedTo(window->minimumSize() + border)
                           .expandedTo(window->sizeHint() + border);
    const QSize available = workAreaSize(frameOf(window));
    const bool fits = !available.isValid() || available.isEmpty()
                      || (size.width() <= available.width() && size.height() <= available.height());
    target->resize(fits ? size : size.boundedTo(available));
    return fits;
}

} // namespace

void SaveFormPosition(IniFile &ini, const QWidget *window)
{
    // Inside the work area the frame carries the window's state and geometry.
    const QWidget *placed = frameOf(window) ? frameOf(window) : window;
    FormPlacement placement;
    if (placed->isMinimized())
        placement.state = FormPlacement::Minimised;
    else if (placed->isMaximized())
        placement.state = FormPlacement::Maximised;
    const double dpi = dpiOf(window);
    const QRect g = placed->geometry();
    placement.left = static_cast<qint16>(pixelsToTwips(g.x(), dpi));
    placement.top = static_cast<qint16>(pixelsToTwips(g.y(), dpi));
    placement.height = static_cast<qint16>(pixelsToTwips(g.height(), dpi));
    placement.width = static_cast<qint16>(pixelsToTwips(g.width(), dpi));
    if (!SaveFormPosition(ini, window->objectName(), placement))
        ErrorReport::ShowError({75, QStringLiteral("SaveFormPosition"), ini.lastError()});
}

void RestoreFormPosition(const IniFile &ini, QWidget *window, qint16 defaultHeight,
                         qint16 defaultWidth, qint16 defaultState)
{
    const QString tag = window->objectName();
    const FormPlacement p =
        RestoreFormPosition(ini, tag, defaultHeight, defaultWidth, defaultState);
    const double dpi = dpiOf(window);
    Placement placement;
    placement.geometry = QRect(twipsToPixels(p.left, dpi), twipsToPixels(p.top, dpi),
                               twipsToPixels(p.width, dpi), twipsToPixels(p.height, dpi));
    placement.saved = !ReadIniValue(ini, tag, QStringLiteral("Width"), {}).isEmpty();
    placement.state = p.state;

    if (window->inherits("ChildWindow") && !frameOf(window)) {
        // A window of the work area before it has its frame: placeInFrame() finishes.
        window->setProperty(pendingPlacement, placement.toVariant());
        return;
    }
    QWidget *target = frameOf(window) ? static_cast<QWidget *>(frameOf(window)) : window;
    const bool fits = applyPlacement(target, window, placement);
    if (p.state == FormPlacement::Maximised || !fits)
        target->setWindowState(Qt::WindowMaximized);
    else if (p.state == FormPlacement::Minimised)
        target->setWindowState(Qt::WindowMinimized);
}

void placeInFrame(QMdiSubWindow *frame)
{
    QWidget *window = frame->widget();
    const QVariant kept = window ? window->property(pendingPlacement) : QVariant();
    if (!kept.isValid()) {
        frame->show();
        return;
    }
    window->setProperty(pendingPlacement, QVariant());
    const Placement placement = Placement::fromVariant(kept);
    const bool fits = applyPlacement(frame, window, placement);
    if (placement.state == FormPlacement::Maximised || !fits)
        frame->showMaximized();
    else if (placement.state == FormPlacement::Minimised)
        frame->showMinimized();
    else
        frame->show();
}
