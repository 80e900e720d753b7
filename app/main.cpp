/*
 * Starts the application: creates QApplication under a display guard, installs the message box
 * presenter for error reports, then runs the Program start-up and the event loop, ending with 1
 * when start-up fails.
 */
#include "app/ApplicationSetup.h"
#include "app/DisplayStartGuard.h"
#include "widgets/MessageBoxPresenter.h"
#include "app/Program.h"
#include "app/MainWindow.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"

#include <QApplication>
#include <QTimer>

#include <optional>

int main(int argc, char *argv[])
{
    std::optional<DisplayStartGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    // The guard lives only while QApplication is being constructed and is destroyed right after.
    displayGuard.reset();
    setUpApplication(StringTable::instance().language());

    MessageBoxPresenter presenter;
    ErrorReport::setPresenter(&presenter);

    Program program(FileLocations::resolveHomeFolder(QApplication::applicationDirPath()));
    if (!program.Main())
        return 1;

    // Used by the test suite: start, show the main window, and leave cleanly.
    if (QApplication::arguments().contains(QStringLiteral("--exit-after-start")))
        QTimer::singleShot(0, program.mainWindow(), &QWidget::close);
    return QApplication::exec();
}
