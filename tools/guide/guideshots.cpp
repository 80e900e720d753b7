// Makes the user guide's screenshots from the program itself, in one language:
//   lumetra4-guideshots LANGUAGE OUTPUT_FOLDER
// Starts the program offscreen on a temporary home folder holding a small demo office (see
// GuideDemo), opens each window the guide shows and saves it as OUTPUT_FOLDER/<name>.png.
// Ends non-zero, naming the picture, when a window cannot be shown.
#include "tools/guide/GuideDemo.h"
#include "tools/guide/WindowShots.h"

#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "bus/ports/DeviceTreeBuilder.h"
#include "bus/ports/PortMap.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "newtests/NewTestsWindow.h"
#include "statistics/StatisticsWindow.h"
#include "sync/ui/SynchronisationDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

// Answers every message box (questions with No) and every file dialog with the demo's
// customer file, so no dialog waits for a user.
class Answers : public MessageBoxes, public FileDialogs
{
public:
    explicit Answers(QString file) : m_file(std::move(file))
    {
        MessageBoxes::install(this);
        FileDialogs::install(this);
    }
    ~Answers() override
    {
        MessageBoxes::install(nullptr);
        FileDialogs::install(nullptr);
    }
    void show(QWidget *, Icon, const QString &, const QString &text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool ask(QWidget *, const QString &, const QString &, bool) override { return false; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return m_file;
    }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }

private:
    QString m_file;
};

// The demo machine's serial ports: two built-in ports, an adapter plugged in and one that
// was used before and is not plugged in now, as the options dialog lists them.
void plugDemoAdapters(const QString &folder)
{
    const QString root = folder + QStringLiteral("/machine");
    const QString config = folder + QStringLiteral("/vlm_bus.ini");
    DeviceTreeBuilder tree(root);
    tree.addBuiltIn(QStringLiteral("ttyS0"), true);
    tree.addBuiltIn(QStringLiteral("ttyS1"), true);
    const DeviceTreeBuilder::UsbAdapter pulled{
        QStringLiteral("ttyUSB1"), QStringLiteral("0403"), QStringLiteral("6015"),
        QStringLiteral("FTDI"), QStringLiteral("FT230X Basic UART"), QStringLiteral("DK0AB3CD"),
        QStringLiteral("ftdi_sio"), QStringLiteral("1-3")};
    tree.plug({QStringLiteral("ttyUSB0"), QStringLiteral("0403"), QStringLiteral("6001"),
               QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"),
               QStringLiteral("A50285BI"), QStringLiteral("ftdi_sio"), QStringLiteral("1-2")});
    tree.plug(pulled);
    qputenv("LUMETRA4_DEVICE_ROOT", QFile::encodeName(root));
    qputenv("VLM_BUS_CONFIG", QFile::encodeName(config));
    for (int com = 1; com <= 8; ++com)
        qunsetenv(QStringLiteral("VLM_BUS_COM%1").arg(com).toUtf8().constData());
    PortMap::refresh();
    tree.unplug(pulled);
}

// Reports run-time errors on the console instead of in a box.
class ConsolePresenter : public ErrorPresenter
{
public:
    void presentError(const QString &title, const QString &message) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
    }
};

template<typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromUtf8(name));
    if (!widget)
        throw ShotFailure{QStringLiteral("no widget %1").arg(QLatin1String(name))};
    return widget;
}

void openFromMenu(MainWindow &main, const char *item)
{
    QAction *action = main.menuItem(QLatin1String(item));
    if (!action || !action->isEnabled())
        throw ShotFailure{QStringLiteral("menu item %1 is not available").arg(item)};
    action->trigger();
    settle();
}

void takeShots(Program &program, WindowShots &shots)
{
    MainWindow &main = *program.mainWindow();
    shots.mainWindow(QStringLiteral("main-window"));
    shots.menu(QStringLiteral("file-menu"), child<QMenu>(&main, "mnuDatei"));
    shots.menu(QStringLiteral("sync-menu"), child<QMenu>(&main, "mnuEditSynchronisierung"),
               child<QMenu>(&main, "mnuEdit"));

    {
        SynchronisationDialog sync(SynchronisationDialog::Mode::Serial, main.settings(),
                                   program.session(), &main);
        sync.show();
        shots.widget(QStringLiteral("synchronisation"), &sync);
    }

    openFromMenu(main, "mnuEditNeukundenpflege");
    auto *newTests = qobject_cast<NewTestsWindow *>(main.activeChild());
    if (!newTests)
        throw ShotFailure{QStringLiteral("the new tests window did not open")};
    shots.mainWindow(QStringLiteral("new-tests"));
    newTests->setDialogRunner([&shots](QDialog &dialog) {
        dialog.show();
        shots.widget(QStringLiteral("filing"), &dialog);
        dialog.reject();
    });
    newTests->CLICK_EINPFLEGEN_MANUELL();
    shots.closeChildren();

    openFromMenu(main, "mnuAbfragen");
    auto *statistics = qobject_cast<StatisticsWindow *>(main.activeChild());
    if (!statistics)
        throw ShotFailure{QStringLiteral("the statistics window did not open")};
    // The filed tests, the first of them (the demo's tightness test, with curves) current.
    child<QComboBox>(statistics, "cbbKunden")->setCurrentIndex(0);
    settle();
    shots.mainWindow(QStringLiteral("statistics-list"));
    shots.menu(QStringLiteral("export-menu"), child<QMenu>(&main, "mnuPopExport"),
               main.toolButton(QStringLiteral("Exportieren")));
    QTableView *grid = statistics->grid();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    child<QTabWidget>(statistics, "SSTab1")->setCurrentIndex(1);
    shots.mainWindow(QStringLiteral("statistics-data"));
    child<QTabWidget>(statistics, "SSTab1")->setCurrentIndex(0);
    statistics->CLICK_VORSCHAU();
    shots.mainWindow(QStringLiteral("protocol-preview"));
    shots.closeChildren();

    openFromMenu(main, "mnuEditKunden");
    shots.mainWindow(QStringLiteral("customers"));
    shots.closeChildren();

    // The port tab, and its list opened: the pictures of connecting the instrument.
    shots.whenModal(QStringLiteral("options"), [&shots](QWidget *dialog) {
        auto *tabs = child<QTabWidget>(dialog, "SSTab1");
        tabs->setCurrentIndex(tabs->count() - 2);
        // The adapter chosen by hand, so that the list shows as a user works with it.
        child<QCheckBox>(dialog, "CheckAutoCommPort")->setChecked(false);
        auto *ports = child<QComboBox>(dialog, "cbbPort");
        ports->setCurrentIndex(ports->findData(3));
        settle();
        shots.dropDown(QStringLiteral("ports"), dialog, ports);
    });
    openFromMenu(main, "mnuExtrasOptionen");
    shots.check();

    shots.whenModal(QStringLiteral("import-mapping"), [](QWidget *assistant) {
        child<QPushButton>(assistant, "cmdWeiter")->click();
        settle();
    });
    openFromMenu(main, "mnuDateiImport");
    shots.check();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LANGUAGE OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Dates and numbers in the pictures follow the language's usual locale.
    const QHash<QByteArray, QByteArray> locales{
        {"de", "de_DE"}, {"en", "en_US"}, {"en_GB", "en_GB"}, {"it", "it_IT"}, {"pl", "pl_PL"},
        {"hu", "hu_HU"}, {"sl", "sl_SI"}, {"hr", "hr_HR"}, {"cs", "cs_CZ"}};
    qputenv("LUMETRA4_LANG", argv[1]);
    qputenv("LC_ALL", locales.value(argv[1], "en_US") + ".UTF-8");
    QApplication app(argc, argv);
    StringTable::setLanguage(QString::fromLocal8Bit(argv[1]));

    ConsolePresenter presenter;
    ErrorReport::setPresenter(&presenter);
    const GuideDemo demo(QStringLiteral(LUMETRA4_GUIDE_DEMO));
    Answers answers(demo.customerFile());
    QTemporaryDir home;
    QTemporaryDir machine;
    plugDemoAdapters(machine.path());
    Program program(home.path());
    if (!home.isValid() || !program.Main()) {
        std::fprintf(stderr, "the program did not start on %s\n", qPrintable(home.path()));
        return 1;
    }
    try {
        demo.fill(program.session());
        WindowShots shots(*program.mainWindow(), QString::fromLocal8Bit(argv[2]));
        takeShots(program, shots);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return 1;
    } catch (const ShotFailure &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.text));
        return 1;
    }
    program.mainWindow()->close();
    return 0;
}
