/*
 * Builds a child window that only shows the string table's "function not available" notice; its
 * toolbar state sets nothing but the Ende flag.
 */
#include "app/PlaceholderWindow.h"

#include "text/StringTable.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(WindowKind kind, const QString &title, QWidget *parent)
    : ChildWindow(kind, parent)
{
    // Menu captions carry '&' before the Alt letter, which a window title must not show.
    setWindowTitle(QString(title).remove(u'&'));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(resString(TextId::FunctionNotAvailable), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    resize(480, 240);
}

ToolbarState PlaceholderWindow::toolbarState() const
{
    ToolbarState state;
    state.Ende = true;
    return state;
}
