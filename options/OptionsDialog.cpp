/*
 * Builds the options dialog's six tabs and keeps their widgets and an OptionsChoices in step.
 * showChoices copies choices into widgets while m_loading is set, and the change handlers copy
 * each user edit back and enable the apply button. Apply and OK go through OptionsApplier, which
 * asks, informs and reports failures through this dialog's ask, inform and fail. A chosen logo is
 * staged while the dialog is open, installed by apply and discarded by cancel. Device folders are
 * watched so the port list follows adapters plugged in or pulled out.
 */
#include "options/OptionsDialog.h"

#include "widgets/AccessibleNames.h"
#include "widgets/BusyCursor.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/MainFrame.h"
#include "settings/Settings.h"
#include "bus/ports/SerialPortDiscovery.h"
#include "core/ErrorReport.h"
#include "settings/FileLocations.h"
#include "text/StringTable.h"
#include "options/ConnectionTest.h"
#include "options/PortList.h"
#include "options/TimeOutText.h"
#include "settings/PasswordFile.h"
#include "settings/WindowSections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int logoBoxTwips = 3495;
constexpr int twipsPerInch = 1440;
constexpr int timeOutStep = 100;

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *wrappedLabel(TextId text, const QString &name)
{
    auto *label = named(new QLabel(resString(text)), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The applier gets *this as its OptionsQuestions, so its questions and messages appear over this
// dialog.
OptionsDialog::OptionsDialog(MainFrame &mainWindow, FileLocations &locations, IniFile &ini,
                       DatabaseSession &session, OptionsApplier::AvailablePorts availablePorts)
    : QDialog(mainWindow.frameWidget())
    , m_main(mainWindow)
    , m_locations(locations)
    , m_logo(locations.logoFolder())
    , m_applier(session, locations, ini, m_logo, *this, availablePorts)
    , m_availablePorts(availablePorts)
    , m_choices(OptionsChoices::from(mainWindow.settings(), locations))
{
    setObjectName(QLatin1String(WindowSection::OptionsDialog));
    setWindowTitle(resString(TextId::OptionsTitle));
    setModal(true);

    // Without scroll buttons the tab bar has to show all six titles at once.
    SSTab1 = named(new QTabWidget, QStringLiteral("SSTab1"));
    SSTab1->setUsesScrollButtons(false);
    SSTab1->addTab(createLogoTab(), resString(TextId::OptionsCompanyLogo));
    SSTab1->addTab(createGraphicsTab(), resString(TextId::OptionsGraphicsMode));
    SSTab1->addTab(createInfraredTab(), resString(TextId::OptionsInfraredFolder));
    SSTab1->addTab(createSynchronisationTab(), resString(TextId::OptionsSynchronisation));
    SSTab1->addTab(createPortTab(), resString(TextId::OptionsPort));
    SSTab1->addTab(createDatabaseTab(), resString(TextId::OptionsDatabase));

    auto *buttons = new QDialogButtonBox;
    auto *cmdOK = named(
        buttons->addButton(resString(TextId::OptionsOk), QDialogButtonBox::AcceptRole),
        QStringLiteral("cmdOK"));
    auto *cmdCancel = named(
        buttons->addButton(resString(TextId::OptionsCancel), QDialogButtonBox::RejectRole),
        QStringLiteral("cmdCancel"));
    // Kept as a member because changed, apply and ok read and set its enabled state.
    cmdUebernehmen = named(
        buttons->addButton(resString(TextId::OptionsApply), QDialogButtonBox::ApplyRole),
        QStringLiteral("cmdÜbernehmen"));
    // OK is the default button, so Enter runs ok, which applies pending changes first.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &OptionsDialog::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &OptionsDialog::reject);
    connect(cmdUebernehmen, &QPushButton::clicked, this, &OptionsDialog::apply);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(buttons);
    AccessibleNames::nameByLabels(this);

    ApplyLocaleFont(this, true);
    // Widgets are filled before the change handlers are connected, and m_loading is cleared last,
    // so loading marks nothing as changed.
    showChoices();
    showLogo(m_logo.current());
    connectChanges();
    watchDevices();
    // Apply starts disabled; an edit by the user after loading enables it.
    cmdUebernehmen->setEnabled(false);
    m_loading = false;
}

void OptionsDialog::watchDevices()
{
    // An adapter plugged in or pulled out while the dialog is open shows at once; udev makes
    // its nodes and links one after the other, so the list is read once they have settled.
    auto *settle = new QTimer(this);
    // Single shot, restarted by each directory change, so a burst of changes refills the list
    // once, 500 ms after the last.
    settle->setSingleShot(true);
    settle->setInterval(500);
    connect(settle, &QTimer::timeout, this, [this] {
        // The old value is restored rather than set false, so a refill during loading leaves the
        // dialog loading.
        const bool wasLoading = m_loading;
        m_loading = true;
        fillPortList();
        m_loading = wasLoading;
    });
    auto *watcher = new QFileSystemWatcher(this);
    const SerialPortDiscovery tree;
    // Each folder goes through tree.inTree before the existence test; folders that are missing are
    // not watched.
    for (const char *folder : {"/dev", "/dev/serial", "/dev/serial/by-id"}) {
        const QString path = tree.inTree(QLatin1String(folder));
        if (QFileInfo(path).isDir())
            watcher->addPath(path);
    }
    // qOverload picks QTimer::start() without an interval, keeping the 500 ms set above.
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
}

QWidget *OptionsDialog::createLogoTab()
{
    // Falls back to 96 dpi when logicalDpiY reports none; at 96 dpi the box side is 3495 × 96 /
    // 1440 = 233 pixels.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    const int box = qRound(logoBoxTwips * dpi / twipsPerInch);
    auto *Frame1 = named(new QGroupBox, QStringLiteral("Frame1"));
    picLogo = named(new QLabel, QStringLiteral("picLogo"));
    picLogo->setAlignment(Qt::AlignCenter);
    // Fixed square size: showLogo scales pictures to picLogo->size().
    picLogo->setFixedSize(box, box);
    lblLogo = wrappedLabel(TextId::OptionsNoCompanyLogo, QStringLiteral("lblLogo"));
    lblLogo->setAlignment(Qt::AlignCenter);
    auto *frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(picLogo, 0, Qt::AlignVCenter);
    frameLayout->addWidget(lblLogo, 1, Qt::AlignVCenter);

    auto *change = named(new QPushButton(resString(TextId::OptionsChange)),
                         QStringLiteral("cmdLogoÄndern"));
    auto *remove = named(new QPushButton(resString(TextId::Delete)),
                         QStringLiteral("cmdLogoLöschen"));
    connect(change, &QPushButton::clicked, this, &OptionsDialog::chooseLogo);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::deleteLogo);
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(change);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch();

    auto *tab = new QWidget;
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttonColumn);
    return tab;
}

QWidget *OptionsDialog::createGraphicsTab()
{
    optFast = named(new QRadioButton(resString(TextId::OptionsGraphicsFast)),
                    QStringLiteral("OptGrafikmodus0"));
    optSlow = named(new QRadioButton(resString(TextId::OptionsGraphicsSlow)),
                    QStringLiteral("OptGrafikmodus1"));
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(
        wrappedLabel(TextId::OptionsChooseGraphicsMode, QStringLiteral("lblAnzeigemodus")));
    layout->addWidget(optFast);
    layout->addWidget(optSlow);
    layout->addStretch();
    return tab;
}

QWidget *OptionsDialog::createInfraredTab()
{
    auto *FrameIRDA = named(new QGroupBox(resString(TextId::OptionsInfraredFolder)),
                            QStringLiteral("FrameIRDA"));
    txtIRDA = named(new QLineEdit, QStringLiteral("txtIRDA"));
    auto *browseButton = named(new QPushButton(resString(TextId::OptionsBrowse)),
                               QStringLiteral("cmdIRDAÄndern"));
    // browse writes into txtIRDA and emits textEdited, so the choice follows as if the path had
    // been typed.
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(txtIRDA); });
    auto *row = new QHBoxLayout;
    row->addWidget(txtIRDA, 1);
    row->addWidget(browseButton);
    // There is no infrared control panel to point to on this system.
    const bool irdaInstalled = m_main.settings().irdaInstalled;
    auto *lblSystemsteuerung = wrappedLabel(TextId::OptionsFolderMatchesControlPanel,
                                            QStringLiteral("lblSystemsteuerung"));
    auto *cmdSystemsteuerung = named(new QPushButton(resString(TextId::OptionsWirelessLink)),
                                     QStringLiteral("cmdSystemsteuerung"));
    // Label and button show only when the settings say irdaInstalled.
    lblSystemsteuerung->setVisible(irdaInstalled);
    cmdSystemsteuerung->setVisible(irdaInstalled);

    auto *frameLayout = new QVBoxLayout(FrameIRDA);
    // The field is named by its explanation: the frame's title is the page tab's text already.
    auto *lblIRDA = wrappedLabel(TextId::OptionsInfraredFolderExplained, QStringLiteral("lblIRDA"));
    lblIRDA->setBuddy(txtIRDA);
    frameLayout->addWidget(lblIRDA);
    frameLayout->addLayout(row);
    frameLayout->addWidget(lblSystemsteuerung);
    frameLayout->addWidget(cmdSystemsteuerung, 0, Qt::AlignLeft);
    frameLayout->addStretch();
    auto *tab = new QWidget;
    (new QVBoxLayout(tab))->addWidget(FrameIRDA);
    return tab;
}

QWidget *OptionsDialog::createSynchronisationTab()
{
    CheckPruefLoeschen = named(new QCheckBox(resString(TextId::OptionsDeleteTestsAfterSync)),
                               QStringLiteral("CheckPruefLoeschen"));
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(
        wrappedLabel(TextId::OptionsDeleteAfterSyncExplained, QStringLiteral("lblSynchro")));
    layout->addWidget(CheckPruefLoeschen);
    layout->addStretch();
    return tab;
}

QWidget *OptionsDialog::createPortTab()
{
    cbbPort = named(new QComboBox, QStringLiteral("cbbPort"));
    CheckAutoCommPort = named(new QCheckBox(resString(TextId::OptionsPortAutomatic)),
                              QStringLiteral("CheckAutoCommPort"));

    auto *FrameTimeOut = named(new QGroupBox, QStringLiteral("FrameTimeOut"));
    auto *lblTimeOut = named(new QLabel(resString(TextId::OptionsTimeout)),
                             QStringLiteral("lblTimeOut"));
    txtTimeOut = named(new QLineEdit, QStringLiteral("txtTimeOut"));
    // Five characters at most; the arrow buttons keep the value between TimeOutText::shortest and
    // longest.
    txtTimeOut->setMaxLength(5);
    // Room for ten zero digits in the current font.
    txtTimeOut->setMaximumWidth(txtTimeOut->fontMetrics().horizontalAdvance(u'0') * 10);
    auto *UpDownTimeOut = named(new QWidget, QStringLiteral("UpDownTimeOut"));
    auto *up = new QToolButton;
    auto *down = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    // Each arrow click moves the value by timeOutStep.
    connect(up, &QToolButton::clicked, this, [this] { stepTimeOut(timeOutStep); });
    connect(down, &QToolButton::clicked, this, [this] { stepTimeOut(-timeOutStep); });
    auto *arrows = new QVBoxLayout(UpDownTimeOut);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    // The same tip on frame, label, field and arrows, so it shows wherever the mouse rests on the
    // time-out row.
    const QList<QWidget *> withTip{FrameTimeOut, lblTimeOut, txtTimeOut, UpDownTimeOut};
    for (QWidget *widget : withTip)
        widget->setToolTip(resString(TextId::OptionsTimeoutDefault));
    auto *timeOutRow = new QHBoxLayout(FrameTimeOut);
    timeOutRow->addWidget(lblTimeOut);
    timeOutRow->addWidget(txtTimeOut);
    timeOutRow->addWidget(UpDownTimeOut);
    timeOutRow->addStretch();

    auto *refresh = named(new QPushButton(resString(TextId::OptionsRefreshPorts)),
                          QStringLiteral("cmdRefresh"));
    // Refresh rebuilds the list on request, marked as loading like the device watcher's refill.
    connect(refresh, &QPushButton::clicked, this, [this] {
        const bool wasLoading = m_loading;
        m_loading = true;
        fillPortList();
        m_loading = wasLoading;
    });
    lblPortAdvice = wrappedLabel(TextId::ErrorPortNoPermissionGroup,
                                 QStringLiteral("lblPortAdvice"));
    // Selectable so the advice can be copied.
    lblPortAdvice->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *lblPort = named(new QLabel(resString(TextId::OptionsPort)), QStringLiteral("lblPort"));
    lblPort->setBuddy(cbbPort);
    lblTimeOut->setBuddy(txtTimeOut);
    // The arrows have no text, so their accessible names are built from the time-out label's text.
    const QString timeOut = AccessibleNames::fromLabel(lblTimeOut->text());
    up->setAccessibleName(resString(TextId::AccessibleIncrease).arg(timeOut));
    down->setAccessibleName(resString(TextId::AccessibleDecrease).arg(timeOut));
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(lblPort);
    portRow->addWidget(cbbPort, 1);
    portRow->addWidget(refresh);
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(portRow);
    layout->addWidget(lblPortAdvice);
    layout->addWidget(CheckAutoCommPort);
    layout->addWidget(FrameTimeOut);
    layout->addStretch();
    return tab;
}

QWidget *OptionsDialog::createDatabaseTab()
{
    auto *DataBaseFrame = named(new QGroupBox(resString(TextId::OptionsDatabase)),
                                QStringLiteral("DataBaseFrame"));
    optDatabaseFile = named(new QRadioButton(resString(TextId::DatabaseOnThisComputer)),
                            QStringLiteral("optDatabaseFile"));
    optDatabaseServer = named(new QRadioButton(resString(TextId::DatabaseOnServer)),
                              QStringLiteral("optDatabaseServer"));
    CheckArchivLocation = named(new QCheckBox(resString(TextId::OptionsArchiveInDatabaseFolder)),
                                QStringLiteral("CheckArchivLocation"));
    auto *frameLayout = new QVBoxLayout(DataBaseFrame);
    frameLayout->addWidget(optDatabaseFile);
    frameLayout->addWidget(createDatabaseFileChoice());
    frameLayout->addWidget(optDatabaseServer);
    frameLayout->addWidget(createDatabaseServerChoice());
    frameLayout->addWidget(CheckArchivLocation);
    frameLayout->addStretch();
    // Backups belong on another disk than the database: a USB disk or a network share.
    auto *FrameSicherung = named(new QGroupBox(resString(TextId::OptionsBackupFolder)),
                                 QStringLiteral("FrameSicherung"));
    txtSicherung = named(new QLineEdit, QStringLiteral("txtSicherung"));
    auto *browseBackup = named(new QPushButton(resString(TextId::OptionsBrowse)),
                               QStringLiteral("cmdSicherungChange"));
    // The backup browse passes its own dialog title; the other browse buttons use browse's default
    // title.
    connect(browseBackup, &QPushButton::clicked, this,
            [this] { browse(txtSicherung, TextId::ChooseBackupFolder); });
    // Beside the database's own browse button: the reader says which folder it chooses.
    txtSicherung->setAccessibleName(
        AccessibleNames::fromLabel(resString(TextId::OptionsBackupFolder)));
    browseBackup->setAccessibleName(
        AccessibleNames::fromLabel(resString(TextId::OptionsBackupFolder)) + QStringLiteral(": ")
        + AccessibleNames::fromLabel(resString(TextId::OptionsBrowse)));
    auto *backupRow = new QHBoxLayout(FrameSicherung);
    backupRow->addWidget(txtSicherung, 1);
    backupRow->addWidget(browseBackup);
    auto *tab = new QWidget;
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->addWidget(DataBaseFrame, 1);
    tabLayout->addWidget(FrameSicherung);
    return tab;
}

QWidget *OptionsDialog::createDatabaseFileChoice()
{
    txtDATABASE = named(new QLineEdit, QStringLiteral("txtDATABASE"));
    auto *browseButton = named(new QPushButton(resString(TextId::OptionsBrowse)),
                               QStringLiteral("cmdDATABASEChange"));
    connect(browseButton, &QPushButton::clicked, this, [this] {
        // The database folder can be browsed only while onlyMainAndOptionsOpen holds, the same
        // condition the applier needs before moving the file.
        if (m_main.OnlyMainAndOptionsOpen())
            browse(txtDATABASE);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(txtDATABASE, 1);
    row->addWidget(browseButton);
    fileChoice = new QWidget;
    auto *layout = new QVBoxLayout(fileChoice);
    auto *label = wrappedLabel(TextId::OptionsChooseDatabaseFolder, QStringLiteral("LabelDatabase"));
    label->setBuddy(txtDATABASE);
    layout->addWidget(label);
    layout->addLayout(row);
    return fileChoice;
}

QWidget *OptionsDialog::createDatabaseServerChoice()
{
    txtServerHost = named(new QLineEdit, QStringLiteral("txtServerHost"));
    txtServerPort = named(new QLineEdit, QStringLiteral("txtServerPort"));
    txtServerPort->setMaximumWidth(txtServerPort->fontMetrics().horizontalAdvance(u'0') * 10);
    txtServerDatabase = named(new QLineEdit, QStringLiteral("txtServerDatabase"));
    txtServerUser = named(new QLineEdit, QStringLiteral("txtServerUser"));
    txtServerPassword = named(new QLineEdit, QStringLiteral("txtServerPassword"));
    txtServerPassword->setEchoMode(QLineEdit::Password);
    auto *passwordPlace = wrappedLabel(TextId::ServerPasswordExplained,
                                       QStringLiteral("lblPasswordPlace"));
    // The explanation text takes the default password file's path as its argument.
    passwordPlace->setText(
        passwordPlace->text().arg(QDir::toNativeSeparators(PasswordFile::defaultPath())));
    auto *test = named(new QPushButton(resString(TextId::ServerTestConnection)),
                       QStringLiteral("cmdTestConnection"));
    connect(test, &QPushButton::clicked, this, &OptionsDialog::testConnection);
    lblConnectionResult = named(new QLabel, QStringLiteral("lblConnectionResult"));
    lblConnectionResult->setWordWrap(true);
    // Selectable so an error text can be copied.
    lblConnectionResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the longest message, why a server cannot be used, without cutting it off.
    lblConnectionResult->setMinimumHeight(lblConnectionResult->fontMetrics().lineSpacing() * 3);

    serverChoice = new QWidget;
    auto *fields = new QFormLayout(serverChoice);
    fields->addRow(resString(TextId::ServerHost), txtServerHost);
    fields->addRow(resString(TextId::ServerPort), txtServerPort);
    fields->addRow(resString(TextId::ServerDatabaseName), txtServerDatabase);
    fields->addRow(resString(TextId::ServerUser), txtServerUser);
    fields->addRow(resString(TextId::ServerPassword), txtServerPassword);
    fields->addRow(passwordPlace);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addStretch();
    fields->addRow(testRow);
    fields->addRow(lblConnectionResult);
    return serverChoice;
}

void OptionsDialog::connectChanges()
{
    // Only optFast is watched: with two exclusive radio buttons, its toggled signal covers both
    // directions.
    connect(optFast, &QRadioButton::toggled, this, [this](bool fast) {
        m_choices.grafikSchnell = fast;
        changed();
    });
    connect(txtIRDA, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_choices.infrarotPath = text;
        changed();
    });
    connect(CheckPruefLoeschen, &QCheckBox::toggled, this, [this](bool checked) {
        m_choices.pruefLoeschen = checked;
        changed();
    });
    // activated fires for user picks only, not for fillPortList's setCurrentIndex; the port number
    // comes from the item data, not the index.
    connect(cbbPort, &QComboBox::activated, this, [this](int index) {
        m_choices.portNr = static_cast<qint16>(cbbPort->itemData(index).toInt());
        changed();
    });
    connect(CheckAutoCommPort, &QCheckBox::toggled, this, [this](bool checked) {
        m_choices.portAuto = checked;
        // The combo box can be used only without the automatic choice, and takes focus when the
        // user turns it off.
        cbbPort->setEnabled(!checked);
        if (!checked)
            cbbPort->setFocus();
        changed();
    });
    connect(txtTimeOut, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_choices.timeOutText = text;
        changed();
    });
    // Unlike the other fields this follows textChanged, so setText also updates dbFolderText;
    // while loading, m_loading keeps the apply button off.
    connect(txtDATABASE, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_choices.dbFolderText = text;
        changed();
    });
    connect(optDatabaseServer, &QRadioButton::toggled, this, [this](bool server) {
        m_choices.useServer = server;
        enableDatabaseChoice();
        changed();
    });
    // Pointers to members let one loop connect the five server fields; each edit goes through
    // editServerField.
    const std::pair<QLineEdit *, QString ServerFields::*> serverFields[]{
        {txtServerHost, &ServerFields::host},
        {txtServerPort, &ServerFields::port},
        {txtServerDatabase, &ServerFields::database},
        {txtServerUser, &ServerFields::user},
        {txtServerPassword, &ServerFields::password}};
    for (const auto &[edit, field] : serverFields) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { editServerField(field, text); });
    }
    connect(txtSicherung, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_choices.backupFolderText = text;
        changed();
    });
    connect(CheckArchivLocation, &QCheckBox::toggled, this, [this](bool checked) {
        m_choices.archiveInDbFolder = checked;
        changed();
    });
}

// Only the half of the database choice that matches useServer can be edited.
void OptionsDialog::enableDatabaseChoice()
{
    fileChoice->setEnabled(!m_choices.useServer);
    serverChoice->setEnabled(m_choices.useServer);
}

void OptionsDialog::editServerField(QString ServerFields::*field, const QString &text)
{
    m_choices.server.*field = text;
    lblConnectionResult->clear(); // it told about the server as it was
    changed();
}

// Tests the fields as typed; a typed password that passes is stored in the default password file
// even before apply.
void OptionsDialog::testConnection()
{
    BusyCursor busy;
    lblConnectionResult->setText(ConnectionTest::run(m_choices.server).message());
}

void OptionsDialog::changed()
{
    // Edits made while m_loading is set, by showChoices or a port refill, leave the apply button
    // as it is.
    if (!m_loading)
        cmdUebernehmen->setEnabled(true);
}

void OptionsDialog::showChoices()
{
    // Saves and restores m_loading instead of clearing it, so the constructor's call stays in
    // loading state until its end.
    const bool wasLoading = m_loading;
    m_loading = true;
    (m_choices.grafikSchnell ? optFast : optSlow)->setChecked(true);
    txtIRDA->setText(m_choices.infrarotPath);
    CheckPruefLoeschen->setChecked(m_choices.pruefLoeschen);
    CheckAutoCommPort->setChecked(m_choices.portAuto);
    // The port list is rebuilt on each call, so it shows the ports available now.
    fillPortList();
    cbbPort->setEnabled(!m_choices.portAuto);
    txtTimeOut->setText(m_choices.timeOutText);
    (m_choices.useServer ? optDatabaseServer : optDatabaseFile)->setChecked(true);
    txtDATABASE->setText(m_choices.dbFolderText);
    txtServerHost->setText(m_choices.server.host);
    txtServerPort->setText(m_choices.server.port);
    txtServerDatabase->setText(m_choices.server.database);
    txtServerUser->setText(m_choices.server.user);
    txtServerPassword->setText(m_choices.server.password);
    enableDatabaseChoice();
    CheckArchivLocation->setChecked(m_choices.archiveInDbFolder);
    txtSicherung->setText(QDir::toNativeSeparators(m_choices.backupFolderText));
    m_loading = wasLoading;
}

void OptionsDialog::fillPortList()
{
    // Clearing drops the selection; the end of this method picks it again from m_choices.portNr,
    // not from what the box showed before.
    cbbPort->clear();
    QStringList advice;
    // Without an AvailablePorts function the list stays empty.
    const QList<PortList::Port> ports = m_availablePorts ? m_availablePorts()
                                                         : QList<PortList::Port>();
    auto *items = qobject_cast<QStandardItemModel *>(cbbPort->model());
    for (const PortList::Port &port : ports) {
        cbbPort->addItem(port.text, port.number);
        // Ports that cannot be chosen are listed but disabled, through the standard item model the
        // combo box uses.
        if (!port.selectable && items)
            items->item(cbbPort->count() - 1)->setEnabled(false);
        // Each distinct advice text is shown once, joined by line breaks; the label hides when
        // there is none.
        if (!port.advice.isEmpty() && !advice.contains(port.advice))
            advice << port.advice;
    }
    lblPortAdvice->setText(advice.join(u'\n'));
    lblPortAdvice->setVisible(!advice.isEmpty());
    // A port not in the list, such as 0, leaves no item selected rather than showing another port.
    cbbPort->setCurrentIndex(PortList::contains(ports, m_choices.portNr)
                                 ? cbbPort->findData(m_choices.portNr)
                                 : -1);
}

void OptionsDialog::showLogo(const QString &file)
{
    // An empty file name leaves the reader without a file, so its size is invalid and the no-logo
    // label shows.
    QImageReader reader;
    if (!file.isEmpty())
        reader.setFileName(file);
    // An unreadable or unsupported file also gives an invalid size and shows as no logo.
    QSize size = reader.size();
    if (!size.isValid()) {
        picLogo->clear();
        picLogo->hide();
        lblLogo->show();
        return;
    }
    // Fitted into the square box, keeping its proportions; SVG drawn at that size.
    size.scale(picLogo->size(), Qt::KeepAspectRatio);
    // Setting the scaled size before read lets the reader decode at the box size, e.g. an 800 ×
    // 400 picture in a 233-pixel box reads as 233 × 116.
    reader.setScaledSize(size);
    picLogo->setPixmap(QPixmap::fromImage(reader.read()));
    picLogo->show();
    lblLogo->hide();
}

void OptionsDialog::chooseLogo()
{
    // Loops until a picture is staged or the file dialog is cancelled; a picture that stage
    // rejects is reported and the file dialog opens again.
    while (true) {
        const QString file = FileDialogs::instance().openFileName(
            this, resString(TextId::OptionsCompanyLogo), m_locations.homeFolder(),
            resString(TextId::FileFilterPictures));
        if (file.isEmpty())
            return;
        try {
            m_logo.stage(file);
            break;
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
        }
    }
    // The staged picture shows at once but is installed only by apply, through applyLogo; choosing
    // clears a pending delete.
    showLogo(m_logo.staged());
    m_choices.logoDeleted = false;
    m_choices.logoChosen = true;
    changed();
}

void OptionsDialog::deleteLogo()
{
    // Drops any staged picture and marks the current logo for removal on apply.
    m_logo.discardStaged();
    showLogo({});
    m_choices.logoDeleted = true;
    m_choices.logoChosen = false;
    changed();
}

void OptionsDialog::browse(QLineEdit *folderText, TextId title)
{
    QString start = folderText->text();
    // A trailing slash is dropped before the folder dialog starts there, but a lone "/" is kept.
    if (start.size() > 1 && start.endsWith(u'/'))
        start.chop(1);
    const QString folder = FileDialogs::instance().folder(
        this, resString(title), start);
    // A cancelled folder dialog returns an empty name and leaves the field untouched.
    if (!folder.isEmpty()) {
        folderText->setText(folder);
        // setText does not emit textEdited, so it is emitted here to run the same handler as
        // typing.
        emit folderText->textEdited(folder);
    }
}

void OptionsDialog::stepTimeOut(int step)
{
    // The parsed text plus the step is kept between TimeOutText::shortest and longest, then
    // emitted as textEdited so m_choices follows.
    const int value = TimeOutText::parse(txtTimeOut->text()) + step;
    const QString text = QString::number(
        std::clamp(value, int(TimeOutText::shortest), int(TimeOutText::longest)));
    txtTimeOut->setText(text);
    emit txtTimeOut->textEdited(text);
}

bool OptionsDialog::apply()
{
    // Works on a copy of the main window's settings, handed back through setSettings only when
    // nothing was refused.
    Settings settings = m_main.settings();
    std::optional<DatabasePathChange::Outcome> outcome;
    {
        BusyCursor busy;
        outcome = m_applier.apply(m_choices, settings);
    }
    if (!outcome)
        return false; // refused and said why; the user's entries stay to be corrected
    m_main.setSettings(settings);
    // Refills the widgets from choices, which the applier rewrote to the values in use.
    showChoices();
    showLogo(m_logo.current());
    cmdUebernehmen->setEnabled(false);
    // EndProgram closes the dialog here; m_endsProgram keeps ok from accepting a second time.
    if (*outcome == DatabasePathChange::Outcome::EndProgram) {
        m_endsProgram = true;
        accept();
    }
    return true;
}

void OptionsDialog::ok()
{
    // OK applies only when something changed since the last apply; a refusal keeps the dialog
    // open.
    if (cmdUebernehmen->isEnabled() && !apply())
        return;
    if (!m_endsProgram)
        accept();
}

void OptionsDialog::reject()
{
    // Cancel throws away a staged logo; settings already applied stay applied.
    m_logo.discardStaged();
    QDialog::reject();
}

bool OptionsDialog::ask(const QString &text)
{
    return askYesNo(this, text, true);
}

void OptionsDialog::inform(const QString &text)
{
    showInformation(this, text);
}

// Errors go through ErrorReport::ShowError, unlike ask and inform, which use this dialog as
// parent.
void OptionsDialog::fail(const RuntimeError &error)
{
    ErrorReport::ShowError(error);
}

// Used by the applier and by the database folder's browse button.
bool OptionsDialog::onlyMainAndOptionsOpen()
{
    return m_main.OnlyMainAndOptionsOpen();
}
