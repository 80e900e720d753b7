/*
 * Saves and restores a working window's placement through the MDI frame around it, under the
 * working window's own objectName rather than the frame's.
 */
#include "app/SubWindowPlacement.h"

#include "app/WindowPlacement.h"

#include <QMdiSubWindow>

namespace {

QWidget *frameOf(const QWidget *child)
{
    // qobject_cast yields null when there is no parent or the parent is no QMdiSubWindow, so then
    // the child itself is placed.
    auto *frame = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    return frame ? static_cast<QWidget *>(frame) : const_cast<QWidget *>(child);
}

} // namespace

void SaveSubWindowPosition(IniFile &ini, const QWidget *child)
{
    SaveFormPosition(ini, frameOf(child), child->objectName());
}

void RestoreSubWindowPosition(const IniFile &ini, QWidget *child, qint16 defaultHeight,
                              qint16 defaultWidth, qint16 defaultState)
{
    QWidget *frame = frameOf(child);
    RestoreFormPosition(ini, frame, child->objectName(), defaultHeight, defaultWidth,
                        defaultState);
    // A size kept from a smaller screen or an older version never cuts the window's content.
    if (!frame->isMaximized() && !frame->isMinimized())
        frame->resize(frame->size().expandedTo(frame->minimumSizeHint()));
}
