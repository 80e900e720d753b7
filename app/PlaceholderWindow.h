#pragma once

#include "widgets/ChildWindow.h"

// Stands in for a working window that this version does not have yet, and says so.
class PlaceholderWindow : public ChildWindow
{
    Q_OBJECT
public:
    PlaceholderWindow(WindowKind kind, const QString &title, QWidget *parent = nullptr);
    ToolbarState toolbarState() const override;
};
