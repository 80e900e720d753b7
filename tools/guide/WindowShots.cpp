/*
 * Takes the guide's PNG pictures of the main window, single widgets, open menus, combo box lists
 * and modal dialogs, and writes them into one folder. settle() runs the event loop between steps
 * so that layouts, popups and deletions have finished before a grab. A menu or a combo list is a
 * separate top-level window, so it is grabbed on its own and painted onto the window's picture at
 * the place where it opens. A modal dialog blocks the caller: whenModal must be called before the
 * code that opens the dialog, the picture is taken from a timer inside the dialog's event loop,
 * and check() afterwards raises any failure or a dialog that never appeared.
 */
#include "tools/guide/WindowShots.h"

#include "app/MainWindow.h"
#include "text/Localisation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

// Large enough for the statistics window's criteria, small enough to stay readable when the
// picture is scaled to the width of a printed page.
const QSize mainWindowSize(1070, 780);
// The day the guide's pictures show in the status bar.
const QDate pictureDate(2024, 3, 20);
// How long whenModal keeps polling for a modal window before giving up.
constexpr int modalWaitMilliseconds = 20000;

// Where the menu opens, in the main window's coordinates; opens it there.
QPoint openMenu(MainWindow &main, QMenu *menu, QWidget *anchor)
{
    QPoint position;
    // A submenu opens beside its item: the parent menu is opened first and the item's top-right is
    // added to the parent's position. Another widget anchors the menu at its bottom-left corner,
    // and without an anchor the menu drops from its menu bar item.
    if (auto *parentMenu = qobject_cast<QMenu *>(anchor)) {
        position = openMenu(main, parentMenu, nullptr)
                   + parentMenu->actionGeometry(menu->menuAction()).topRight();
    } else if (anchor) {
        position = anchor->mapTo(&main, anchor->rect().bottomLeft());
    } else {
        QMenuBar *bar = main.menuBar();
        position = bar->mapTo(&main, bar->actionGeometry(menu->menuAction()).bottomLeft());
    }
    // popup wants screen coordinates, while the returned position stays in the main window's
    // coordinates for painting onto its picture.
    menu->popup(main.mapToGlobal(position));
    settle();
    return position;
}

} // namespace

void settle()
{
    // Three rounds of about 30 ms each. After each round, objects scheduled with deleteLater are
    // deleted explicitly.
    for (int round = 0; round < 3; ++round) {
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

WindowShots::WindowShots(MainWindow &main, const QString &folder)
    : m_main(main)
    , m_folder(folder)
{
    // mkpath(".") creates the folder itself together with any missing parents.
    if (!m_folder.mkpath(QStringLiteral(".")))
        throw ShotFailure{QStringLiteral("cannot make the folder %1").arg(folder)};
    m_main.resize(mainWindowSize);
    // Only a status bar label whose text equals today's date, in the system locale's fixed short
    // format, is changed to pictureDate.
    const QString today = QLocale::system().toString(QDate::currentDate(),
                                                      fixedShortDateFormat());
    const QString shown = QLocale::system().toString(pictureDate, fixedShortDateFormat());
    for (QLabel *label : m_main.statusBar()->findChildren<QLabel *>()) {
        if (label->text() == today)
            label->setText(shown);
    }
    settle();
}

void WindowShots::mainWindow(const QString &name)
{
    // The active child is maximised so that it fills the MDI area in the picture.
    if (QMdiSubWindow *active = m_main.mdiArea()->activeSubWindow())
        active->showMaximized();
    settle();
    save(name, m_main.grab().toImage());
}

void WindowShots::widget(const QString &name, QWidget *widget)
{
    settle();
    save(name, widget->grab().toImage());
}

void WindowShots::menu(const QString &name, QMenu *menu, QWidget *anchor)
{
    settle();
    // The window is grabbed before any menu opens, so the menus are painted over a clean picture.
    // For a submenu, the parent is painted first and the submenu on top of it.
    QImage picture = m_main.grab().toImage();
    QPainter painter(&picture);
    if (auto *parentMenu = qobject_cast<QMenu *>(anchor)) {
        const QPoint parentPosition = openMenu(m_main, parentMenu, nullptr);
        painter.drawPixmap(parentPosition, parentMenu->grab());
    }
    const QPoint position = openMenu(m_main, menu, anchor);
    painter.drawPixmap(position, menu->grab());
    painter.end();
    menu->hide();
    if (auto *parentMenu = qobject_cast<QMenu *>(anchor))
        parentMenu->hide();
    settle();
    save(name, picture);
}

void WindowShots::dropDown(const QString &name, QWidget *window, QComboBox *box)
{
    box->showPopup();
    settle();
    // The list is the popup's own top-level window. The picture grows when the list hangs past the
    // window's edges: a 400x300 window whose list begins at y 300 and is 100 high becomes 400x400,
    // and the new area gets the window's background colour.
    QWidget *list = box->view()->window();
    QImage picture = window->grab().toImage();
    const QPoint below = box->mapTo(window, QPoint(0, box->height()));
    const QSize size(std::max(picture.width(), below.x() + list->width()),
                     std::max(picture.height(), below.y() + list->height()));
    if (size != picture.size()) {
        QImage larger(size, picture.format());
        larger.fill(window->palette().window().color());
        QPainter(&larger).drawImage(0, 0, picture);
        picture = larger;
    }
    QPainter painter(&picture);
    painter.drawPixmap(below, list->grab());
    painter.end();
    box->hidePopup();
    settle();
    save(name, picture);
}

void WindowShots::whenModal(const QString &name, std::function<void(QWidget *)> prepare)
{
    // The name stays pending until a picture is saved, so check() can report a dialog that never
    // opened.
    m_pendingModal = name;
    auto *timer = new QTimer(&m_main);
    const QDeadlineTimer deadline(modalWaitMilliseconds);
    // Exceptions must not cross the event loop: a failure is kept for check().
    QObject::connect(timer, &QTimer::timeout, &m_main, [=, this] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Polls every 50 ms until a modal widget appears. When the deadline passes first, the
        // timer stops quietly and leaves the name pending for check().
        if (!dialog && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!dialog)
            return;
        try {
            prepare(dialog);
            widget(name, dialog);
            m_pendingModal.clear();
        } catch (const ShotFailure &failure) {
            // The failure is kept for check(), and the dialog below is still closed, so the
            // caller's exec() returns.
            m_failure = failure.text;
        }
        // A QDialog is rejected so that its exec() ends; any other modal widget is closed.
        if (auto *box = qobject_cast<QDialog *>(dialog))
            box->reject();
        else
            dialog->close();
    });
    timer->start(50);
}

void WindowShots::check()
{
    // A kept failure is reported before a pending name. std::exchange empties the field, so the
    // same message is not raised twice.
    if (!m_failure.isEmpty())
        throw ShotFailure{std::exchange(m_failure, {})};
    if (!m_pendingModal.isEmpty()) {
        throw ShotFailure{QStringLiteral("the window of %1 did not open")
                              .arg(std::exchange(m_pendingModal, {}))};
    }
}

void WindowShots::closeChildren()
{
    m_main.mdiArea()->closeAllSubWindows();
    settle();
}

void WindowShots::save(const QString &name, const QImage &image)
{
    const QString path = m_folder.filePath(name + QStringLiteral(".png"));
    // A null picture fails here too, with the same message as a write error.
    if (image.isNull() || !image.save(path))
        throw ShotFailure{QStringLiteral("cannot write %1").arg(path)};
}
