/*
 * Runs one synchronisation inside a modal progress window and keeps what it produced for the
 * caller. runModal shows the window and starts the serial or infrared run from the event loop. It
 * closes with Accepted only when that run set m_openNewTestsAfterSync. In serial mode, reading and
 * deleting on the instruments run on a worker thread through onWorker, and worker callbacks post
 * label updates back to this thread. Storing to the database happens on this thread, between those
 * two worker steps. Cancel sets m_stopRequested and calls m_stop, which each run points at its own
 * requestStop only while the run object exists.
 */
#include "sync/ui/SynchronisationDialog.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "bus/client/VlmBusLibrary.h"
#include "bus/ports/PortMap.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "sync/BusInstrumentMemory.h"
#include "sync/BusInstrumentParameters.h"
#include "sync/InfraredImport.h"
#include "sync/SerialPortDiagnosis.h"
#include "sync/SerialSynchronisation.h"
#include "sync/TestStore.h"
#include "sync/VlmMemLibrary.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

SynchronisationDialog::SynchronisationDialog(Mode mode, const Settings &settings,
                                             DatabaseSession &session, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_settings(settings)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmLumetra4"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblBeschreibung = new QLabel(this);
    lblBeschreibung->setWordWrap(true);
    layout->addWidget(lblBeschreibung);
    auto *form = new QFormLayout;
    lblGeraet = new QLabel(this);
    lblVorgang = new QLabel(this);
    form->addRow(resString(TextId::SyncInstrument), lblGeraet);
    form->addRow(resString(TextId::SyncOperation), lblVorgang);
    layout->addLayout(form);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    layout->addWidget(ProgressBar1);
    Animation1 = new QProgressBar(this); // busy indicator while the instruments are read
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    Animation1->setRange(0, 0);
    Animation1->setTextVisible(false);
    Animation1->setMaximumHeight(8);
    layout->addWidget(Animation1);
    Command2 = new QPushButton(resString(TextId::SyncCancel), this);
    layout->addWidget(Command2, 0, Qt::AlignRight);
    connect(Command2, &QPushButton::clicked, this, &SynchronisationDialog::reject);

    if (mode == Mode::Serial) {
        setWindowTitle(resString(TextId::SyncReadingInstruments));
        lblBeschreibung->setText(resString(TextId::SyncReadingStoredTests));
    } else {
        setWindowTitle(resString(TextId::SyncStoringTests));
        lblBeschreibung->setText(resString(TextId::SyncReadingInfraredFolder)
                                 + QStringLiteral("\r\n\r\n")
                                 + resString(TextId::SyncInfraredFolder) + QStringLiteral("\r\n")
                                 + m_settings.infrarotPath);
        // In infrared mode the first row shows the file being read (see onFile), so its label is
        // changed to match.
        form->labelForField(lblGeraet)->setProperty("text", resString(TextId::SyncFile));
    }
    resize(520, 240);
    ApplyLocaleFont(this, true);
}

SynchronisationDialog::~SynchronisationDialog() = default;

bool SynchronisationDialog::runModal()
{
    show();
    // Starting the work from the loop that exec() enters lets the window appear and paint before
    // the run begins; done() then ends that exec.
    QTimer::singleShot(200, this, [this] {
        if (m_mode == Mode::Serial)
            runSerial();
        else
            runInfrared();
        done(m_openNewTestsAfterSync ? Accepted : Rejected);
    });
    exec();
    return m_openNewTestsAfterSync;
}

void SynchronisationDialog::reject()
{
    // Cancel: the run notices at its next step and ends without storing anything.
    m_stopRequested = true;
    // m_stop is empty outside a run; m_stopRequested covers a cancel before the run object exists,
    // and both runs check it right after setting m_stop.
    if (m_stop)
        m_stop();
}

void SynchronisationDialog::setStage(TextId stage)
{
    lblVorgang->setText(resString(stage));
}

void SynchronisationDialog::onWorker(const std::function<void()> &work)
{
    QEventLoop loop;
    QThread *worker = QThread::create(work);
    // The local loop keeps this window handling events until the thread finishes; wait() then
    // makes sure the thread has fully ended before it is deleted, since work holds references to
    // the caller's locals.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
}

void SynchronisationDialog::runSerial()
{
    SerialSyncSettings settings;
    settings.autoCommPort = m_settings.autoCommPort;
    settings.commPort = m_settings.commPort;
    settings.timeOut = m_settings.timeOut;
    settings.deleteSyncedPruef = m_settings.deleteSyncedPruef;
    // The adapters plugged in now get their COM numbers before the search tries them first.
    settings.searchOrder = PortMap::refresh().searchOrder();
    try {
        // Loading the conversion library first makes a missing library fail, through the catch
        // below, before any instrument is contacted.
        VlmMemLibrary::instance().ensureLoaded();
        const VlmBusFunctions &bus = VlmBusLibrary::instance().functions();
        BusInstrumentParameters parameters(bus);
        SerialSynchronisation run(bus, parameters,
                                  [&bus](uint32_t fab) {
                                      return std::make_unique<BusInstrumentMemory>(bus, fab);
                                  },
                                  settings);
        // The callbacks come from the worker thread; the labels are set on this one.
        run.onStage = [this](TextId stage) {
            // With this as context, invokeMethod queues the lambda to the window's thread when it
            // is called from the worker.
            QMetaObject::invokeMethod(this, [this, stage] { setStage(stage); });
        };
        run.onInstrument = [this](const QString &text) {
            QMetaObject::invokeMethod(this, [this, text] { lblGeraet->setText(text); });
        };
        run.onProgress = [this](int percent) {
            QMetaObject::invokeMethod(this, [this, percent] { ProgressBar1->setValue(percent); });
        };
        // Captures the local run by reference, so it is cleared before run goes out of scope, both
        // after finish and in the catch.
        m_stop = [&run] { run.requestStop(); };
        if (m_stopRequested)
            run.requestStop();
        SerialSynchronisation::Outcome outcome{};
        onWorker([&] { outcome = run.connectAndRead(); });
        // A cancel that arrives while reading skips storing even if the reading completed.
        if (outcome == SerialSynchronisation::Outcome::Read && !m_stopRequested)
            storeAndDelete(run);
        else
            showOutcome(int(outcome), run);
        // finish runs on the worker whether or not anything was stored.
        onWorker([&] { run.finish(); });
        m_stop = nullptr;
    } catch (const RuntimeErrorException &e) {
        m_stop = nullptr;
        hide();
        ErrorReport::ShowError(e.error());
    }
}

void SynchronisationDialog::showOutcome(int outcome, SerialSynchronisation &run)
{
    using Outcome = SerialSynchronisation::Outcome;
    // The header only forward-declares SerialSynchronisation, so its nested enum cannot be named
    // there and travels as an int.
    switch (Outcome(outcome)) {
    case Outcome::PortUnavailable:
        hide();
        showCritical(this, portUnavailableText(run.port()));
        break;
    case Outcome::StartFailed:
        hide();
        showCritical(this, QStringLiteral("ErrorCode: %1\r\n").arg(run.startCode())
                               + run.errorText());
        break;
    case Outcome::NoInstruments:
        hide();
        MessageBoxes::instance().show(this, MessageBoxes::Icon::Plain,
                                      QStringLiteral("Lumetra 4 Desktop"),
                                      resString(TextId::ErrorNoInstrumentsFound));
        break;
    case Outcome::CommunicationError:
        hide();
        // When an adapter was pulled, that explanation and the nothing-stored note replace the
        // generic pair of error messages.
        if (const QString pulled = disconnectedAdapterText(run.port()); !pulled.isEmpty()) {
            showCritical(this, pulled + u'\n' + resString(TextId::NothingStoredOrDeleted));
            break;
        }
        showCritical(this, run.errorText(), QStringLiteral("Error"));
        MessageBoxes::instance().show(this, MessageBoxes::Icon::Plain,
                                      QStringLiteral("Lumetra 4 Desktop"),
                                      resString(TextId::ErrorCommunication));
        break;
    case Outcome::Read:
    case Outcome::Stopped:
        break;
    }
}

void SynchronisationDialog::storeAndDelete(SerialSynchronisation &run)
{
    Animation1->hide();
    StoreCounts counts;
    // On failure StoreTests has already reported and rolled back; m_openNewTestsAfterSync stays
    // false, so the window ends Rejected.
    if (!StoreTests(m_session.dbConnection, run.records(), &counts))
        return; // reported; nothing of this run is stored
    // The two placeholders take stored then skipped, for example 40 and 0.
    m_resultText = resString(TextId::TestsStoredSummary).arg(counts.stored).arg(counts.skipped);
    if (m_settings.deleteSyncedPruef) {
        DeletionReport report;
        // Deleting comes only after a successful store, so tests are never removed from an
        // instrument unless they are in the database.
        onWorker([&] { report = run.deleteReadTests(); });
        if (report.communicationError) {
            // The tests are stored; they stay on the instruments too.
            hide();
            const QString pulled = disconnectedAdapterText(run.port());
            showCritical(this, pulled.isEmpty() ? report.libraryError
                                                : pulled + u'\n' + report.libraryError,
                         QStringLiteral("Error"));
            MessageBoxes::instance().show(this, MessageBoxes::Icon::Plain,
                                          QStringLiteral("Lumetra 4 Desktop"),
                                          resString(TextId::ErrorCommunication));
            // The stored tests are shown even on a deletion error, but the new-tests window is not
            // opened.
            m_session.RequeryRecordsets();
            return;
        }
        // Tests that could not be deleted are only reported; the run still counts as successful.
        if (!report.notDeleted.isEmpty())
            showInformation(this, report.notDeleted.join(u'\n'));
    }
    m_session.RequeryRecordsets();
    m_openNewTestsAfterSync = true;
}

void SynchronisationDialog::runInfrared()
{
    // The infrared import runs on this thread; its callbacks call processEvents so the labels
    // repaint and a Cancel click is handled.
    InfraredImport import(m_session.dbConnection, m_settings.infrarotPath,
                          m_settings.deleteSyncedPruef);
    import.onStage = [this](InfraredImport::Stage stage) {
        if (stage == InfraredImport::Stage::Reading)
            setStage(TextId::SyncReadingFile);
        else if (stage == InfraredImport::Stage::Storing)
            setStage(TextId::SyncSavingTests);
        QCoreApplication::processEvents();
    };
    import.onFile = [this](const QString &name) {
        lblGeraet->setText(name);
        QCoreApplication::processEvents();
    };
    import.onProgress = [this](int value, int maximum) {
        // Example: value 3 of maximum 12 gives 25 percent; a maximum of 0 gives 0 instead of
        // dividing by zero.
        ProgressBar1->setValue(maximum > 0 ? value * 100 / maximum : 0);
    };
    m_stop = [&import] { import.requestStop(); };
    if (m_stopRequested)
        import.requestStop();
    const InfraredImport::Result result = import.run();
    m_stop = nullptr;
    // Kept so infraredResult() can still report the run after the window has closed.
    m_infraredResult = result;
    if (result.storeRan()) {
        m_resultText = result.summary();
        m_session.RequeryRecordsets();
        // Also when every test was there already: the user looks for them in that window.
        m_openNewTestsAfterSync = true;
    }
    QStringList notes;
    // The NoFiles summary is shown as a note here, since in that case the run stored nothing and
    // set no resultText.
    if (result.status == InfraredImport::Status::NoFiles)
        notes << result.summary();
    notes << result.deferredNotices();
    if (!notes.isEmpty()) {
        hide();
        showInformation(this, notes.join(u'\n'));
    }
}
