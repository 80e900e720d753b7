#pragma once

#include <QString>

class QWidget;

// Screen readers announce a control by its accessible name. Without one, Qt falls back on the
// title of the surrounding group box, so every field of a group would be announced alike.
namespace AccessibleNames {

// A label's text as a name: without its Alt mark and without a closing colon.
QString fromLabel(const QString &labelText);
// Every control a label is the buddy of takes the label's text as its name, unless it has one.
void nameByLabels(QWidget *window);

} // namespace AccessibleNames
