/*
 * Routes each reported error through the replaceable message boxes, parented to the currently
 * active window.
 */
#include "widgets/MessageBoxPresenter.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>

void MessageBoxPresenter::presentError(const QString &title, const QString &message)
{
    MessageBoxes::instance().show(QApplication::activeWindow(), MessageBoxes::Icon::Critical,
                                  title, message);
}
