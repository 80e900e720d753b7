/*
 * Keeps one process-wide pointer to the message boxes in use, which starts at the Qt-backed
 * implementation. install() swaps that pointer, and the shorthands send every box through it with
 * the program's title. The real boxes map the icon, widen the box to fit its title and run it
 * modally.
 */
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A box sized for a short text is narrower than its title, which the window manager then cuts
// ("Lumetr… - Error"): the box is made wide enough for the title, with room for the frame's
// buttons.
void makeRoomForTitle(QMessageBox &box)
{
    constexpr int frameButtons = 120;
    // The title's measured width plus a quarter, then 120 pixels for the frame's buttons: a title
    // 200 pixels wide needs 200 * 5 / 4 + 120 = 370.
    const int needed = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 5 / 4
                       + frameButtons;
    // The spacer spans every column in a new bottom row, so the grid cannot lay the box out
    // narrower than needed. A layout that is not a grid leaves the box unchanged.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

class RealMessageBoxes : public MessageBoxes
{
public:
    void show(QWidget *parent, Icon icon, const QString &title, const QString &text) override
    {
        // Plain, or any other value, shows no icon.
        const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                          : icon == Icon::Warning   ? QMessageBox::Warning
                                          : icon == Icon::Critical  ? QMessageBox::Critical
                                                                    : QMessageBox::NoIcon;
        QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
        makeRoomForTitle(box);
        box.exec();
    }

    bool ask(QWidget *parent, const QString &title, const QString &text, bool defaultNo) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
        makeRoomForTitle(box);
        // Every result other than Yes gives false.
        return box.exec() == QMessageBox::Yes;
    }
};

// The real boxes are a namespace-scope object, so current is valid from start-up and
// install(nullptr) has them to fall back to.
RealMessageBoxes realBoxes;
MessageBoxes *current = &realBoxes;

QString programTitle()
{
    return QStringLiteral("Lumetra 4 Desktop");
}

} // namespace

MessageBoxes &MessageBoxes::instance()
{
    return *current;
}

void MessageBoxes::install(MessageBoxes *boxes)
{
    current = boxes ? boxes : &realBoxes;
}

void showInformation(QWidget *parent, const QString &text)
{
    current->show(parent, MessageBoxes::Icon::Information, programTitle(), text);
}

void showWarning(QWidget *parent, const QString &text)
{
    current->show(parent, MessageBoxes::Icon::Warning, programTitle(), text);
}

void showCritical(QWidget *parent, const QString &text, const QString &title)
{
    // An empty title falls back to the program's title.
    current->show(parent, MessageBoxes::Icon::Critical, title.isEmpty() ? programTitle() : title,
                  text);
}

bool askYesNo(QWidget *parent, const QString &text, bool defaultNo)
{
    return current->ask(parent, programTitle(), text, defaultNo);
}
