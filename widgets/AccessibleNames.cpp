/*
 * Turns a label's text into an accessible name and gives it to the label's buddy control. A name
 * already set on the buddy is left untouched.
 */
#include "widgets/AccessibleNames.h"

#include <QLabel>

QString AccessibleNames::fromLabel(const QString &labelText)
{
    QString name = labelText;
    // "&Save && close:" becomes "Save & close": the doubled ampersand is parked, the single marks
    // removed, then it comes back as one.
    name.replace(QLatin1String("&&"), QString(QChar(0x1)));
    name.remove(u'&');
    name.replace(QChar(0x1), u'&');
    name = name.trimmed();
    // Strips any number of closing colons, then trims spaces that stood before them.
    while (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void AccessibleNames::nameByLabels(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(fromLabel(label->text()));
    }
}
