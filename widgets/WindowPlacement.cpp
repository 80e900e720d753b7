#include "widgets/WindowPlacement.h"

#include "core/ErrorReport.h"
#include "settings/FormPosition.h"
#include "settings/IniFile.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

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
    const QSize available = workAreaSize(frameOf(window));
    if (placement.saved) {
        // Kept on a larger screen, or at a smaller scale, it is brought within the work area.
        QRect kept = placement.geometry;
        if (available.isValid() && !available.isEmpty()) {
            kept.setSize(kept.size().boundedTo(available));
            kept.moveTo(std::clamp(kept.x(), 0, available.width() - kept.width()),
                        std::clamp(kept.y(), 0, available.height() - kept.height()));
        }
        target->setGeometry(kept);
        return true;
    }
    const QSize border = frameBorder(frameOf(window), window);
    const QSize size = placement.geometry.size()
                           .expandedTo(window->minimumSize() + border)
                           .expandedTo(window->sizeHint() + border);
    const bool fits = !available.isValid() || available.isEmpty()
                      || (size.width() <= available.width() && size.height() <= available.height());
    target->resize(fits ? size : size.boundedTo(available));
    return fits;
}

// Keeps a window within the work area: its smallest size never exceeds it, and its frame in
// the normal state is brought inside. A window larger than the work area makes the work area
// scroll around the window's own scroll bars.
class WorkAreaLimit : public QObject
{
public:
    WorkAreaLimit(QMdiSubWindow *frame, QWidget *window)
        : QObject(frame)
        , m_frame(frame)
        , m_window(window)
        , m_wanted(window->minimumSize())
    {
        frame->mdiArea()->viewport()->installEventFilter(this);
        frame->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frame && event->type() == QEvent::WindowStateChange)
            // The frame comes back from maximised at its earlier size, after this event.
            QMetaObject::invokeMethod(this, &WorkAreaLimit::apply, Qt::QueuedConnection);
        else if (watched != m_frame && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        if (!m_window || !m_frame->mdiArea())
            return;
        const QStyle *style = m_frame->style();
        const int edge = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_frame);
        const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_frame);
        const QSize area = m_frame->mdiArea()->viewport()->size();
        const QSize room = area - QSize(2 * edge, title + edge);
        m_window->setMinimumSize(m_wanted.boundedTo(room.expandedTo(QSize(0, 0))));
        if (m_frame->isMaximized() || m_frame->isMinimized() || area.isEmpty()
            || QRect(QPoint(0, 0), area).contains(m_frame->geometry()))
            return;
        QRect normal = m_frame->geometry();
        normal.setSize(normal.size().boundedTo(area));
        normal.moveTo(std::clamp(normal.x(), 0, area.width() - normal.width()),
                      std::clamp(normal.y(), 0, area.height() - normal.height()));
        m_frame->setGeometry(normal);
    }

    QMdiSubWindow *m_frame;
    QPointer<QWidget> m_window; // goes before its frame when the frame closes
    QSize m_wanted;
};

// A frame in the work area takes its state through show...(): the state alone would leave it
// at its normal size while it counts as maximised.
void applyState(QWidget *target, bool maximised, bool minimised)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(target);
    if (maximised)
        frame ? frame->showMaximized() : target->setWindowState(Qt::WindowMaximized);
    else if (minimised)
        frame ? frame->showMinimized() : target->setWindowState(Qt::WindowMinimized);
    else if (frame)
        frame->show();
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
    applyState(target, p.state == FormPlacement::Maximised || !fits,
               p.state == FormPlacement::Minimised);
}

void placeInFrame(QMdiSubWindow *frame)
{
    QWidget *window = frame->widget();
    if (window && frame->mdiArea())
        new WorkAreaLimit(frame, window);
    const QVariant kept = window ? window->property(pendingPlacement) : QVariant();
    if (!kept.isValid()) {
        frame->show();
        return;
    }
    window->setProperty(pendingPlacement, QVariant());
    const Placement placement = Placement::fromVariant(kept);
    const bool fits = applyPlacement(frame, window, placement);
    applyState(frame, placement.state == FormPlacement::Maximised || !fits,
               placement.state == FormPlacement::Minimised);
}
