/*
 * Base of the working windows: the constructor records the window's kind and has Qt delete the
 * widget once it closes. runCommand turns a ChildCommand from the toolbar or a menu into the
 * matching virtual CLICK_ handler, which subclasses override.
 */
#include "widgets/ChildWindow.h"

#include <QMdiSubWindow>

ChildWindow::ChildWindow(WindowKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    // The widget is freed after it has closed, so a pointer to it must not be used after
    // CLICK_ENDE has run.
    setAttribute(Qt::WA_DeleteOnClose);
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
    // The switch has no default, so a new ChildCommand value needs its own case here, or that
    // command reaches no handler.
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
