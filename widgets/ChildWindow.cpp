#include "widgets/ChildWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>

// The main window's menu bar holds Alt letters of its own (Alt+D "Datei" beside Alt+D
// "Drucken" of a list); two shortcuts on one key would make Qt run neither. So a key of the
// window's commands, pressed inside the window, is claimed before the shortcut map decides and
// runs the window's command. Sees the keys of every widget of the application.
class CommandKeyClaim : public QObject
{
public:
    explicit CommandKeyClaim(ChildWindow *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
            return false;
        QAction *action = m_window->commandActionFor(*static_cast<QKeyEvent *>(event));
        if (!action)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            action->trigger();
        return true;
    }

private:
    ChildWindow *m_window;
};

ChildWindow::ChildWindow(WindowKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(new CommandKeyClaim(this));
}

QAction *ChildWindow::addCommandAction(const QString &name, const QKeySequence &shortcut,
                                       std::function<bool()> offered, std::function<void()> run)
{
    auto *action = new QAction(name, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [offered, run] {
        if (offered())
            run();
    });
    addAction(action);
    m_commandActions << action;
    return action;
}

QAction *ChildWindow::addCommandAction(ChildCommand command, Qt::Key letter,
                                       bool ToolbarState::*flag)
{
    static const char *const names[] = {
        "Ende", "Speichern", "Drucken", "ListDruck", "ProtokollDruck", "Vorschau", "Neu",
        "Aendern", "Loeschen", "LoeschMess", "EinpflegenManuell", "EinpflegenAutomatisch",
        "ExportListe", "ExportProtokoll", "Vergroessern", "Verkleinern"};
    return addCommandAction(QLatin1String(names[int(command)]), QKeySequence(Qt::ALT | letter),
                            [this, flag] { return toolbarState().*flag; },
                            [this, command] { runCommand(command); });
}

QAction *ChildWindow::commandActionFor(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction *action : m_commandActions) {
        if (action->isEnabled() && action->shortcut() == pressed)
            return action;
    }
    return nullptr;
}


void ChildWindow::CLICK_ENDE()
{
    // Inside the MDI area the sub-window frame is the window to close.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void ChildWindow::runCommand(ChildCommand command)
{
    switch (command) {
    case ChildCommand::Ende: CLICK_ENDE(); break;
    case ChildCommand::Speichern: CLICK_SPEICHERN(); break;
    case ChildCommand::Drucken: CLICK_DRUCKEN(); break;
    case ChildCommand::ListDruck: CLICK_LISTDRUCK(); break;
    case ChildCommand::ProtokollDruck: CLICK_PROTOKOLLDRUCK(); break;
    case ChildCommand::Vorschau: CLICK_VORSCHAU(); break;
    case ChildCommand::Neu: CLICK_NEU(); break;
    case ChildCommand::Aendern: CLICK_AENDERN(); break;
    case ChildCommand::Loeschen: CLICK_LOESCHEN(); break;
    case ChildCommand::LoeschMess: CLICK_LOESCHMESS(); break;
    case ChildCommand::EinpflegenManuell: CLICK_EINPFLEGEN_MANUELL(); break;
    case ChildCommand::EinpflegenAutomatisch: CLICK_EINPFLEGEN_AUTOMATISCH(); break;
    case ChildCommand::ExportListe: CLICK_EXPORT_LISTE(); break;
    case ChildCommand::ExportProtokoll: CLICK_EXPORT_PROTOKOLL(); break;
    case ChildCommand::Vergroessern: CLICK_VERGROESSERN(); break;
    case ChildCommand::Verkleinern: CLICK_VERKLEINERN(); break;
    }
}
