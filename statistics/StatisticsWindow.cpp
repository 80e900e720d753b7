#include "statistics/StatisticsWindow.h"

#include "widgets/AccessibleNames.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"
#include "widgets/GridMultiSelection.h"
#include "widgets/MainFrame.h"
#include "settings/Settings.h"
#include "database/RecordsetColumns.h"
#include "database/Database.h"
#include "database/DatabaseError.h"
#include "settings/FileLocations.h"
#include "core/ErrorReport.h"
#include "settings/FormPosition.h"
#include "text/Localisation.h"
#include "database/Recordset.h"
#include "database/RecordsetHelpers.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "panels/CurveChartView.h"
#include "panels/TestCharts.h"
#include "query/AllColumnsLikeFilter.h"
#include "export/ExportFile.h"
#include "export/ExportGrid.h"
#include "panels/ListCountLabel.h"
#include "export/ListExport.h"
#include "export/ProtocolExport.h"
#include "reports/ListHeader.h"
#include "printing/ListPrinting.h"
#include "reports/ProtocolBuilder.h"
#include "printing/ProtocolPrinting.h"
#include "model/Test.h"
#include "model/TestTexts.h"
#include "statistics/StatisticsColumns.h"
#include "statistics/StatisticsGridModel.h"
#include "query/StatisticsTests.h"
#include "statistics/StatisticsToolbar.h"
#include "query/TestIdentity.h"
#include "panels/TestDataView.h"
#include "reports/TestListDocument.h"
#include "statistics/PreviewWindow.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int twipsPerPixel = 15;
constexpr qint16 defaultHeight = 7450;
constexpr qint16 defaultWidth = 10100;
constexpr int noChoice = 999;

// Forwards a few events of a control to the window: Enter, leaving the control, Delete.
class EventHook : public QObject
{
public:
    EventHook(QObject *watched, QEvent::Type type, int key, std::function<bool()> action)
        : QObject(watched), m_type(type), m_key(key), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != m_type)
            return false;
        if (m_type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != m_key && !(m_key == Qt::Key_Return && key == Qt::Key_Enter))
                return false;
        }
        return m_action();
    }

private:
    QEvent::Type m_type;
    int m_key;
    std::function<bool()> m_action;
};

// Reports a double click on a row of a grid. The grid's own double-click signal needs the
// first press, which the multi-selection support takes for itself.
class RowDoubleClick : public QObject
{
public:
    RowDoubleClick(QTableView *grid, std::function<void(int row)> action)
        : QObject(grid), m_grid(grid), m_action(std::move(action))
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        const QModelIndex index =
            m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            m_action(index.row());
        return true;
    }

private:
    QTableView *m_grid;
    std::function<void(int row)> m_action;
};

void onKey(QWidget *widget, int key, std::function<bool()> action)
{
    new EventHook(widget, QEvent::KeyPress, key, std::move(action));
}

// Leaving a box the user typed in applies it; passing through one (Tab) changes nothing, so
// the marks of the list stay.
void onFocusOutEdited(QLineEdit *box, std::function<void()> action)
{
    auto entered = std::make_shared<QString>();
    new EventHook(box, QEvent::FocusIn, 0, [box, entered] {
        *entered = box->text();
        return false;
    });
    new EventHook(box, QEvent::FocusOut, 0, [box, action, entered] {
        if (box->text() != *entered)
            action();
        return false;
    });
}

QComboBox *comboWithEmptyEntry(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItem(QString(), noChoice);
    return combo;
}

std::optional<int> chosenCode(const QComboBox *combo)
{
    const int code = combo->currentData().toInt();
    if (combo->currentText().isEmpty() || code == noChoice)
        return std::nullopt;
    return code;
}

} // namespace

StatisticsWindow::StatisticsWindow(Database &connection, WindowKind mode, IniFile &ini,
                         MainFrame &mainWindow, QWidget *parent)
    : ChildWindow(mode, parent)
    , m_data(std::make_unique<StatisticsTests>(connection))
    , m_mode(mode)
    , m_ini(ini)
    , m_main(mainWindow)
    , m_fastGraphics(mainWindow.settings().grafikmodusSchnell)
{
    setObjectName(QLatin1String(WindowSection::StatisticsWindow));
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(caption());

    auto *FrameDatenbasis = new QGroupBox(resString(TextId::StatisticsDataSource), this);
    FrameDatenbasis->setObjectName(QStringLiteral("FrameDatenbasis"));
    cbbKunden = new QComboBox(FrameDatenbasis);
    cbbKunden->setObjectName(QStringLiteral("cbbKunden"));
    cbbKunden->addItem(resString(TextId::DataSourceAssignedTests), 0);
    cbbKunden->addItem(resString(TextId::DataSourceNewTests), -1);
    (new QVBoxLayout(FrameDatenbasis))->addWidget(cbbKunden);

    auto *frameAuswahl = new QGroupBox(resString(TextId::StatisticsSelectionCriteria), this);
    frameAuswahl->setObjectName(QStringLiteral("frameAuswahl"));
    buildCriteria(frameAuswahl);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    DataGrid2 = new QTableView;
    DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
    DataGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid2->horizontalHeader()->setSectionsClickable(true);
    DataGrid2->horizontalHeader()->setSectionsMovable(true);
    DataGrid2->horizontalHeader()->setMinimumHeight(
        int(DataGrid2->fontMetrics().height() * 1.3 * 2));
    SSTab1->addTab(DataGrid2, resString(TextId::StatisticsSelectedTests));
    m_countLabel = new ListCountLabel(SSTab1);
    SSTab1->setCornerWidget(m_countLabel, Qt::TopRightCorner);
    auto *dataTab = new QWidget;
    buildDataTab(dataTab);
    SSTab1->addTab(dataTab, resString(TextId::StatisticsDataAndGraph));

    auto *top = new QHBoxLayout;
    top->addWidget(frameAuswahl, 1);
    top->addWidget(FrameDatenbasis, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    auto *searchPage = new QWidget(this);
    buildCustomerSearch(searchPage);
    layout->addWidget(searchPage, 1);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setWindowFlags(Qt::Popup);
    connect(Calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        Calendar->hide();
        if (m_calendarTarget)
            m_calendarTarget->setText(programLocale().toString(day, fixedShortDateFormat()));
        SetFilter();
    });

    try {
        for (const auto &[number, name] : m_data->testKinds())
            cbbPruefart->addItem(name, number);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    m_recordsetModel = new RecordsetModel(&m_data->tests(), this);
    m_gridModel = new StatisticsGridModel(this);
    m_gridModel->setSourceModel(m_recordsetModel);
    DataGrid2->setModel(m_gridModel);
    m_countLabel->setModel(m_gridModel);
    m_columnVisible = QList<bool>(m_data->tests().fieldCount(), true);
    m_gridSupport = new GridMultiSelection(this);
    m_gridSupport->setGrid(DataGrid2);
    m_gridSupport->setMultiBookmark(true);
    connect(DataGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_data->tests().move(current.row());
            });
    connect(DataGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        SortByColumn(m_data->tests(), c, m_sortColumn, m_sortDirection);
        m_gridSupport->ClearGridSelection();
    });
    onKey(DataGrid2, Qt::Key_Delete, [this] {
        if (toolbarState().LoeschMess)
            CLICK_LOESCHMESS();
        return true;
    });
    new RowDoubleClick(DataGrid2, [this](int row) {
        if (row >= m_data->tests().recordCount())
            return;
        m_data->tests().move(row);
        editCurrentTest();
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, &StatisticsWindow::tabChanged);
    connect(cbbKunden, &QComboBox::currentIndexChanged, this, &StatisticsWindow::switchDataBase);

    cbbKunden->setAccessibleName(AccessibleNames::fromLabel(FrameDatenbasis->title()));
    DataGrid2->setAccessibleName(windowTitle());
    DataGrid1->setAccessibleName(AccessibleNames::fromLabel(resString(TextId::MenuCustomerList)));
    txtSuchen->setAccessibleName(resString(TextId::AccessibleSearchTerm));
    // Tab goes down the left column of the criteria, then down the right one, on to the data
    // source and the list; the customer search follows while it is shown.
    QList<QWidget *> chain{cbbPruefart, MaskDatemin};
    chain << frameAuswahl->findChild<QWidget *>(QStringLiteral("cmdCalendar0")) << MaskDatemax
          << frameAuswahl->findChild<QWidget *>(QStringLiteral("cmdCalendar1")) << cbbBefund
          << txtLeckmin << txtLeckmax << txtKunde << cmdAdress << cbbPruefer << cbbAuftraggeber
          << cbbFabNr << cmdClear << cbbKunden << SSTab1 << DataGrid2 << txtSuchen << cmdSuchen
          << searchPage->findChild<QWidget *>(QStringLiteral("cmdZurueck")) << DataGrid1;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    AccessibleNames::nameByLabels(this);

    setMinimumSize(15000 / twipsPerPixel, 10000 / twipsPerPixel);
    resize(defaultWidth / twipsPerPixel, defaultHeight / twipsPerPixel);
    ApplyLocaleFont(this, true);

    // The window always opens on the new tests.
    formLoaded = true;
    cbbKunden->setCurrentIndex(1);
    restoreColumnLayout();
}

// Column widths and order as the user left them, one number per column of the tests list.
void StatisticsWindow::restoreColumnLayout()
{
    QHeaderView *header = DataGrid2->horizontalHeader();
    const QStringList order =
        ReadIniValue(m_ini, objectName(), QStringLiteral("ColumnOrder"), {}).split(u',');
    if (!m_gridSupport->restoreColumnWidths(m_ini, objectName()))
        m_gridSupport->fitColumns(); // first open: every header and value whole
    if (order.size() == header->count()) {
        for (int visual = 0; visual < header->count(); ++visual) {
            bool ok = false;
            const int logical = order[visual].toInt(&ok);
            if (ok && logical >= 0 && logical < header->count())
                header->moveSection(header->visualIndex(logical), visual);
        }
    }
}

void StatisticsWindow::saveColumnLayout()
{
    const QHeaderView *header = DataGrid2->horizontalHeader();
    QStringList widths;
    QStringList order;
    for (int column = 0; column < header->count(); ++column) {
        widths << QString::number(header->sectionSize(column));
        order << QString::number(header->logicalIndex(column));
    }
    WriteIniValue(m_ini, objectName(), QStringLiteral("ColumnWidths"), widths.join(u','));
    WriteIniValue(m_ini, objectName(), QStringLiteral("ColumnOrder"), order.join(u','));
}

StatisticsWindow::~StatisticsWindow()
{
    // The models and views go before the data they show; removing the grid's tab on the way
    // must not reach the main window's toolbar, which may already be gone.
    disconnect(SSTab1, nullptr, this, nullptr);
    delete DataGrid2;
    m_data.reset();
}

void StatisticsWindow::buildCriteria(QWidget *frame)
{
    auto *grid = new QGridLayout(frame);
    const auto label = [frame](TextId string, const char *name = nullptr) {
        auto *l = new QLabel(resString(string), frame);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    cbbPruefart = comboWithEmptyEntry(frame, "cbbPruefart");
    cbbBefund = comboWithEmptyEntry(frame, "cbbBefund");
    for (int code = 0; code <= 3; ++code)
        cbbBefund->addItem(resString(gridFindingName(Finding(code))), code);
    lblBefund = label(TextId::CriterionFinding, "lblBefund");
    cbbPruefer = comboWithEmptyEntry(frame, "cbbPruefer");
    cbbAuftraggeber = comboWithEmptyEntry(frame, "cbbAuftraggeber");
    cbbFabNr = comboWithEmptyEntry(frame, "cbbFabNr");

    const QString mask = DateMask().replace(u'#', u'9');
    const auto dateBox = [frame, &mask](const char *name) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(name));
        box->setInputMask(mask);
        return box;
    };
    MaskDatemin = dateBox("MaskDatemin");
    MaskDatemax = dateBox("MaskDatemax");
    auto *dates = new QHBoxLayout;
    int index = 0;
    for (QLineEdit *box : {MaskDatemin, MaskDatemax}) {
        auto *cmdCalendar = new QToolButton(frame);
        cmdCalendar->setObjectName(QStringLiteral("cmdCalendar%1").arg(index++));
        cmdCalendar->setText(QStringLiteral("..."));
        connect(cmdCalendar, &QToolButton::clicked, this, [this, box] { openCalendar(box); });
        dates->addWidget(box);
        dates->addWidget(cmdCalendar);
    }

    const QString separator = QRegularExpression::escape(DecimalSeparator());
    const QRegularExpression number(QStringLiteral("[0-9]*(%1[0-9]*)?").arg(separator));
    const auto flowBox = [frame, &number](const char *name) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(name));
        box->setValidator(new QRegularExpressionValidator(number, box));
        return box;
    };
    txtLeckmin = flowBox("txtLeckmin");
    txtLeckmax = flowBox("txtLeckmax");
    auto *flow = new QHBoxLayout;
    auto *lblLeckmenge = label(TextId::CriterionFlowRate, "lblLeckmenge");
    auto *lblgroesser = new QLabel(QStringLiteral(">="), frame);
    auto *lblLeckmax = new QLabel(QStringLiteral("<="), frame);
    auto *lblLeckEinheit = label(TextId::UnitLitresPerHour, "lblLeckEinheit");
    for (QWidget *w : {static_cast<QWidget *>(lblgroesser), static_cast<QWidget *>(txtLeckmin),
                       static_cast<QWidget *>(lblLeckmax), static_cast<QWidget *>(txtLeckmax),
                       static_cast<QWidget *>(lblLeckEinheit)})
        flow->addWidget(w);
    m_flowControls = {lblLeckmenge, lblgroesser, txtLeckmin, lblLeckmax, txtLeckmax,
                      lblLeckEinheit};

    lblKundenNr = label(TextId::CriterionCustomerNumberLabel, "lblKundenNr");
    txtKunde = new QLineEdit(frame);
    txtKunde->setObjectName(QStringLiteral("txtKunde"));
    cmdClear = new QPushButton(resString(TextId::StatisticsResetCriteria), frame);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));

    // Each field is named by its label; the pairs of bounds and the "..." buttons say which
    // one they are.
    auto *lblPruefart = label(TextId::CriterionTestType, "lblPruefart");
    auto *lblDatum = label(TextId::CriterionTestDate, "lblDatum");
    auto *lblPruefer = label(TextId::CriterionInspector, "lblPruefer");
    auto *lblAuftraggeber = label(TextId::CriterionClient, "lblAuftraggeber");
    auto *lblFabNr = label(TextId::CriterionSerialNumber, "lblFabNr");
    const std::pair<QLabel *, QWidget *> buddies[] = {
        {lblPruefart, cbbPruefart}, {lblDatum, MaskDatemin}, {lblBefund, cbbBefund},
        {lblLeckmenge, txtLeckmin}, {lblKundenNr, txtKunde}, {lblPruefer, cbbPruefer},
        {lblAuftraggeber, cbbAuftraggeber}, {lblFabNr, cbbFabNr}};
    for (const auto &[caption, field] : buddies)
        caption->setBuddy(field);
    const auto bounds = [](QLabel *caption, QLineEdit *from, QLineEdit *to) {
        const QString name = AccessibleNames::fromLabel(caption->text());
        from->setAccessibleName(resString(TextId::AccessibleFromValue).arg(name));
        to->setAccessibleName(resString(TextId::AccessibleToValue).arg(name));
    };
    bounds(lblDatum, MaskDatemin, MaskDatemax);
    bounds(lblLeckmenge, txtLeckmin, txtLeckmax);
    for (QLineEdit *box : {MaskDatemin, MaskDatemax}) {
        auto *button = frame->findChild<QToolButton *>(
            QStringLiteral("cmdCalendar%1").arg(box == MaskDatemin ? 0 : 1));
        button->setAccessibleName(
            resString(TextId::AccessibleCalendarFor).arg(box->accessibleName()));
    }

    grid->addWidget(lblPruefart, 0, 0);
    grid->addWidget(cbbPruefart, 0, 1);
    grid->addWidget(lblDatum, 1, 0);
    grid->addLayout(dates, 1, 1);
    grid->addWidget(lblBefund, 2, 0);
    grid->addWidget(cbbBefund, 2, 1);
    grid->addWidget(lblLeckmenge, 3, 0);
    grid->addLayout(flow, 3, 1);
    grid->addWidget(lblKundenNr, 0, 2);
    cmdAdress = new QToolButton(frame);
    cmdAdress->setObjectName(QStringLiteral("cmdAdress"));
    cmdAdress->setText(QStringLiteral("..."));
    cmdAdress->setAccessibleName(resString(TextId::AccessibleChooseCustomer));
    connect(cmdAdress, &QToolButton::clicked, this, &StatisticsWindow::enterCustomerSearch);
    auto *customer = new QHBoxLayout;
    customer->addWidget(txtKunde);
    customer->addWidget(cmdAdress);
    grid->addLayout(customer, 0, 3);
    grid->addWidget(lblPruefer, 1, 2);
    grid->addWidget(cbbPruefer, 1, 3);
    grid->addWidget(lblAuftraggeber, 2, 2);
    grid->addWidget(cbbAuftraggeber, 2, 3);
    grid->addWidget(lblFabNr, 3, 2);
    grid->addWidget(cbbFabNr, 3, 3);
    grid->addWidget(cmdClear, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(cbbPruefart, &QComboBox::currentIndexChanged, this, &StatisticsWindow::testKindChosen);
    connect(cbbBefund, &QComboBox::currentIndexChanged, this,
            [this] { comboColumnChoice(cbbBefund, ColumnId::Finding); });
    connect(cbbAuftraggeber, &QComboBox::currentIndexChanged, this,
            [this] { comboColumnChoice(cbbAuftraggeber, ColumnId::Client); });
    connect(cbbFabNr, &QComboBox::currentIndexChanged, this,
            [this] { comboColumnChoice(cbbFabNr, ColumnId::FactoryNumber); });
    connect(cbbPruefer, &QComboBox::currentIndexChanged, this, &StatisticsWindow::SetFilter);
    connect(cmdClear, &QPushButton::clicked, this, &StatisticsWindow::ResetCriteria);
    for (QLineEdit *box : {MaskDatemin, MaskDatemax}) {
        onKey(box, Qt::Key_Return, [this, box] {
            dateEntered(box);
            return true;
        });
        onFocusOutEdited(box, [this, box] {
            if (acceptDate(box))
                SetFilter();
        });
    }
    for (QLineEdit *box : {txtLeckmin, txtLeckmax}) {
        onKey(box, Qt::Key_Return, [this, box] {
            flowEntered(box);
            return true;
        });
        onFocusOutEdited(box, [this, box] {
            acceptFlow(box);
            SetFilter();
        });
    }
    onKey(txtKunde, Qt::Key_Return, [this] {
        SetFilter();
        cbbPruefer->setFocus();
        return true;
    });
    onFocusOutEdited(txtKunde, [this] { SetFilter(); });
    showKindCriteria(std::nullopt);
}

void StatisticsWindow::buildDataTab(QWidget *tab)
{
    m_testData = new TestDataView(tab);
    FrameKunde = new QGroupBox(tab);
    FrameKunde->setObjectName(QStringLiteral("FrameKunde"));
    m_customerText = new QLabel(FrameKunde);
    m_customerText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(FrameKunde))->addWidget(m_customerText);
    FrameKunde->hide();
    std::tie(ChartDruck, ChartFluss) = CurveChartView::createPressureAndFlow(tab,
                                                                             m_fastGraphics);
    lblNoData = new QLabel(resString(TextId::StatisticsNoGraph), tab);
    lblNoData->setObjectName(QStringLiteral("lblNoData"));
    lblNoData->setAlignment(Qt::AlignCenter);
    lblNoData->hide();
    auto *panels = new QHBoxLayout;
    panels->addWidget(m_testData, 2);
    panels->addWidget(FrameKunde, 1);
    auto *charts = new QHBoxLayout;
    charts->addWidget(ChartDruck, 1);
    charts->addWidget(ChartFluss, 1);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(panels);
    layout->addLayout(charts, 1);
    layout->addWidget(lblNoData, 1);
}

void StatisticsWindow::closeEvent(QCloseEvent *event)
{
    m_main.HideToolbar();
    SaveFormPosition(m_ini, this);
    saveColumnLayout();
    formLoaded = false;
    ChildWindow::closeEvent(event);
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    ChildWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (m_fastGraphics)
        RestoreFormPosition(m_ini, this, defaultHeight, defaultWidth, 0);
    if (!frame || !frame->mdiArea())
        return;
    m_lastActiveFrame = frame;
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this,
            [this, frame](QMdiSubWindow *window) {
                // A modal dialog or another program taking the focus is no activation.
                if (!window || window == m_lastActiveFrame)
                    return;
                m_lastActiveFrame = window;
                if (window == frame)
                    activated();
            });
}

void StatisticsWindow::activated()
{
    // Tests filed, edited or deleted in another window since this one was last active.
    if (m_mode != WindowKind::Statistics)
        return;
    requeryKeepingCurrent();
    fillChoices();
    SSTab1->setCurrentIndex(0);
}

void StatisticsWindow::requeryKeepingCurrent()
{
    Recordset &tests = m_data->tests();
    const std::optional<int> current = tests.bof() || tests.eof()
                                           ? std::nullopt
                                           : std::optional<int>(tests.bookmark());
    // The user's column widths, order and visibility stay as they are.
    const QByteArray columns = DataGrid2->horizontalHeader()->saveState();
    try {
        m_data->requery();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    DataGrid2->horizontalHeader()->restoreState(columns);
    ApplyColumnVisibility();
    FormatColumns();
    int row = 0;
    try {
        row = current ? std::max(0, tests.positionsOf({*current}).value(0, -1)) : 0;
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    // The grid has found its current row and marks again by themselves; making the row current
    // once more would toggle its mark.
    if (DataGrid2->currentIndex().row() != row)
        setCurrentRow(row);
    emit toolbarStateChanged();
}

void StatisticsWindow::setCurrentRow(int row)
{
    if (row < 0 || row >= m_data->tests().recordCount())
        return;
    // After a requery the grid has no current cell; the first shown column takes it.
    int column = DataGrid2->currentIndex().column();
    for (int c = 0; column < 0 && c < m_gridModel->columnCount(); ++c) {
        if (!DataGrid2->isColumnHidden(c))
            column = c;
    }
    DataGrid2->setCurrentIndex(m_gridModel->index(row, qMax(0, column)));
}

void StatisticsWindow::editCurrentTest()
{
    Recordset &tests = m_data->tests();
    if (m_mode != WindowKind::Statistics || !m_testEditing.allTests || !m_testEditing.edit
        || tests.recordCount() == 0 || tests.bof() || tests.eof())
        return;
    SSTab1->setCurrentIndex(0);
    const TestIdentity identity = TestIdentity::ofCurrent(tests);
    try {
        Recordset &all = m_testEditing.allTests();
        // Another program may have changed or deleted the test since the list was read.
        all.requery();
        std::unique_ptr<Recordset> test = all.clone();
        test->setFilter(identity.filterText());
        if (test->recordCount() == 0) {
            all.moveFirst();
            showCritical(this, resString(TextId::RecordNotFound));
            return;
        }
        identity.moveTo(*test);
        m_testEditing.edit(*test);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return;
    }
    requeryKeepingCurrent();
    fillChoices(); // the edit may have brought a new inspector, client or instrument
    const int row = identity.findIn(tests);
    setCurrentRow(row >= 0 ? row : 0);
}

int StatisticsWindow::listedCount() const
{
    return m_countLabel->count();
}

Recordset &StatisticsWindow::listedTests() const
{
    return m_data->tests();
}

Recordset &StatisticsWindow::listedCustomers() const
{
    return m_data->customers();
}

ToolbarState StatisticsWindow::toolbarState() const
{
    StatisticsSituation situation;
    situation.archive = m_mode != WindowKind::Statistics;
    situation.dataTab = SSTab1->currentIndex() == 1;
    situation.customerSearch = m_customerSearch;
    situation.testsListed = m_data->tests().recordCount() > 0;
    return StatisticsToolbarState(situation);
}

void StatisticsWindow::switchDataBase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    suspendFilter = true;
    newTestsBase = cbbKunden->currentData().toInt() != 0;
    fillChoices();
    for (QWidget *w : {static_cast<QWidget *>(lblKundenNr), static_cast<QWidget *>(txtKunde),
                       static_cast<QWidget *>(cmdAdress)})
        w->setVisible(!newTestsBase);
    m_gridModel->setNewTests(newTestsBase);
    SetDefaultColumns();
    FormatColumns();
    ResetCriteria();
    suspendFilter = false;
    SetFilter();
    SelectFirstVisibleColumn();
    QApplication::restoreOverrideCursor();
}

void StatisticsWindow::fillChoices()
{
    const std::pair<QComboBox *, StatisticsTests::Choice> lists[] = {
        {cbbPruefer, StatisticsTests::Choice::Pruefer},
        {cbbAuftraggeber, StatisticsTests::Choice::Auftraggeber},
        {cbbFabNr, StatisticsTests::Choice::FabNr},
    };
    for (const auto &[combo, choice] : lists) {
        const QSignalBlocker quiet(combo);
        // A name the user chose stays chosen, even when no test holds it any more: the
        // criteria shown are the criteria applied.
        const QString chosen = combo->currentText();
        combo->clear();
        combo->addItem(QString(), noChoice);
        try {
            combo->addItems(m_data->choices(choice, newTestsBase));
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
        }
        if (!chosen.isEmpty() && combo->findText(chosen, Qt::MatchExactly) < 0)
            combo->addItem(chosen);
        combo->setCurrentIndex(std::max(0, combo->findText(chosen, Qt::MatchExactly)));
    }
}

void StatisticsWindow::testKindChosen()
{
    const std::optional<TestKind> kind = testKindOf(chosenCode(cbbPruefart));
    showKindCriteria(kind);
    for (const auto &[column, visible] : StatisticsColumns::forTestKind(kind))
        SetColumnVisible(column, visible);
    SetFilter();
    if (!kind)
        SelectFirstVisibleColumn();
}

// The finding and the flow mean something for some test kinds only, and nothing before a kind
// is chosen.
void StatisticsWindow::showKindCriteria(std::optional<TestKind> kind)
{
    const bool finding = kind && *kind != TestKind::Regulator;
    const bool flow = kind == TestKind::Serviceability;
    lblBefund->setVisible(finding);
    cbbBefund->setVisible(finding);
    if (!finding) {
        const QSignalBlocker quiet(cbbBefund);
        cbbBefund->setCurrentIndex(0);
    }
    for (QWidget *w : std::as_const(m_flowControls))
        w->setVisible(flow);
    if (!flow) {
        txtLeckmin->clear();
        txtLeckmax->clear();
    }
}

void StatisticsWindow::comboColumnChoice(QComboBox *combo, ColumnId column)
{
    // A column that holds one value only tells nothing.
    SetColumnVisible(column, combo->currentText().isEmpty());
    SetFilter();
}

void StatisticsWindow::SetColumnVisible(ColumnId column, bool visible)
{
    const int field = fieldIndex(m_data->tests(), column);
    if (field < 0)
        return;
    m_columnVisible[field] = visible;
    DataGrid2->setColumnHidden(field, !visible);
}

bool StatisticsWindow::columnVisible(ColumnId column) const
{
    const int field = fieldIndex(m_data->tests(), column);
    return field >= 0 && !DataGrid2->isColumnHidden(field);
}

void StatisticsWindow::ApplyColumnVisibility()
{
    for (int field = 0; field < m_columnVisible.size(); ++field)
        DataGrid2->setColumnHidden(field, !m_columnVisible.at(field));
}

void StatisticsWindow::SetDefaultColumns()
{
    for (int field = 0; field < m_columnVisible.size(); ++field) {
        m_columnVisible[field] = StatisticsColumns::shownByDefault(
            columnIdOf(m_data->tests().field(field)), newTestsBase);
    }
    ApplyColumnVisibility();
}

void StatisticsWindow::FormatColumns()
{
    for (int field = 0; field < m_columnVisible.size(); ++field) {
        const int width = StatisticsColumns::widthTwips(columnIdOf(m_data->tests().field(field)));
        if (width > 0)
            DataGrid2->setColumnWidth(field, width / twipsPerPixel);
    }
    for (ColumnId column : StatisticsColumns::hiddenFor(newTestsBase)) {
        const int field = fieldIndex(m_data->tests(), column);
        if (field >= 0)
            DataGrid2->setColumnHidden(field, true);
    }
}

void StatisticsWindow::SelectFirstVisibleColumn()
{
    DataGrid2->horizontalScrollBar()->setValue(0);
}

TestQuery StatisticsWindow::criteria() const
{
    TestQuery query;
    query.newTests = newTestsBase;
    query.kind = chosenCode(cbbPruefart);
    if (!newTestsBase)
        query.customer = txtKunde->text();
    query.finding = chosenCode(cbbBefund);
    query.from = dateOf(MaskDatemin);
    query.to = dateOf(MaskDatemax);
    query.flowMin = txtLeckmin->text();
    query.flowMax = txtLeckmax->text();
    query.inspector = cbbPruefer->currentText();
    query.client = cbbAuftraggeber->currentText();
    query.instrument = cbbFabNr->currentText();
    return query;
}

void StatisticsWindow::SetFilter()
{
    if (!formLoaded || suspendFilter)
        return;
    SSTab1->setCurrentIndex(0);
    const TestQuery wanted = criteria();
    if (const std::optional<TextId> problem = wanted.problem(programLocale())) {
        showWarning(this, resString(*problem));
        return;
    }
    try {
        m_data->apply(wanted);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    m_gridSupport->ClearGridSelection();
    setCurrentRow(0);
    emit toolbarStateChanged(); // an empty list offers nothing to print
}

void StatisticsWindow::ResetCriteria()
{
    const bool suspended = suspendFilter;
    suspendFilter = true;
    for (QComboBox *combo : {cbbPruefart, cbbBefund, cbbPruefer, cbbAuftraggeber, cbbFabNr})
        combo->setCurrentIndex(0);
    for (QLineEdit *box : {MaskDatemin, MaskDatemax, txtLeckmin, txtLeckmax, txtKunde})
        box->clear();
    suspendFilter = suspended;
    SetFilter();
}

QDate StatisticsWindow::dateOf(const QLineEdit *box) const
{
    return programLocale().toDate(box->text(), fixedShortDateFormat());
}

bool StatisticsWindow::acceptDate(QLineEdit *box)
{
    if (dateOf(box).isValid() || !box->hasAcceptableInput()
        || box->displayText().trimmed().isEmpty())
        return true;
    // Only separators left: the box is empty.
    QString digits = box->text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty()) {
        box->clear();
        return true;
    }
    box->clear();
    showWarning(this, resString(TextId::ErrorDateInvalid));
    return false;
}

void StatisticsWindow::dateEntered(QLineEdit *box)
{
    box->selectAll();
    if (!acceptDate(box))
        return;
    SetFilter();
    if (box == MaskDatemin) {
        MaskDatemax->setFocus();
    } else if (cbbBefund->isVisible()) {
        cbbBefund->setFocus();
        SetFilter();
    }
}

bool StatisticsWindow::acceptFlow(QLineEdit *box)
{
    if (box->text().trimmed().isEmpty()
        || !TestQuery::flowValue(box->text(), programLocale()).isEmpty())
        return true;
    box->clear();
    showWarning(this, resString(TextId::ErrorFlowNotNumber));
    return false;
}

void StatisticsWindow::flowEntered(QLineEdit *box)
{
    if (!acceptFlow(box)) {
        SetFilter();
        return;
    }
    // A flow of 0 is no bound.
    if (!box->text().trimmed().isEmpty()
        && TestQuery::flowValue(box->text(), programLocale()) == QLatin1String("0"))
        box->clear();
    if (box == txtLeckmin)
        txtLeckmax->setFocus();
    else if (newTestsBase)
        cbbPruefer->setFocus();
    else
        txtKunde->setFocus();
    SetFilter();
}

void StatisticsWindow::openCalendar(QLineEdit *box)
{
    m_calendarTarget = box;
    const QDate current = dateOf(box);
    Calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    Calendar->move(box->mapToGlobal(QPoint(0, box->height())));
    Calendar->show();
    Calendar->setFocus();
}

void StatisticsWindow::tabChanged(int index)
{
    if (index == 1) {
        ShowTestData();
    } else {
        ClearTestData();
        lblNoData->hide();
    }
    emit toolbarStateChanged();
}

void StatisticsWindow::ClearTestData()
{
    m_testData->clear();
    FrameKunde->hide();
    ChartDruck->hide();
    ChartFluss->hide();
}

void StatisticsWindow::ShowTestData()
{
    ClearTestData();
    Recordset &tests = m_data->tests();
    if (tests.recordCount() == 0 || tests.bof() || tests.eof()) {
        lblNoData->show();
        return;
    }
    try {
        m_testData->showPanel(TestDataPanel::fromCurrentTest(tests));
        if (!newTestsBase) {
            const auto text = [&tests](ColumnId column) {
                return fieldValue(tests, column).toString().trimmed();
            };
            m_customerText->setText(resString(TextId::CriterionCustomerNumber) + u' '
                                    + text(ColumnId::TestCustomerNumber) + u'\n'
                                    + text(ColumnId::CustomerName1) + u'\n'
                                    + text(ColumnId::CustomerName2) + u'\n'
                                    + text(ColumnId::CustomerStreet) + u'\n'
                                    + text(ColumnId::CustomerPostcode) + u' '
                                    + text(ColumnId::CustomerTown));
            FrameKunde->show();
        }
        const TestCharts charts = TestCharts::fromCurrentTest(tests);
        lblNoData->setVisible(!charts.pressure);
        if (!charts.pressure)
            return;
        ChartDruck->setChart(*charts.pressure);
        ChartDruck->show();
        if (charts.flow) {
            ChartFluss->setChart(*charts.flow);
            ChartFluss->show();
        }
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

void StatisticsWindow::CLICK_LOESCHMESS()
{
    Recordset &tests = m_data->tests();
    if (m_mode != WindowKind::Statistics || tests.recordCount() == 0)
        return;
    QList<int> rows = m_gridSupport->selectedRows();
    if (rows.isEmpty() && DataGrid2->currentIndex().isValid()) {
        rows << DataGrid2->currentIndex().row();
        DataGrid2->selectRow(rows.first());
    }
    if (rows.isEmpty() || !askYesNo(this, resString(TextId::AskDeleteSelectedTests), true))
        return;
    QList<int> bookmarks;
    for (int row : std::as_const(rows)) {
        tests.move(row);
        bookmarks << tests.bookmark();
    }
    std::optional<RuntimeError> failure;
    m_data->deleteMarked(bookmarks, &m_main.progress(), &failure);
    m_gridSupport->ClearGridSelection();
    if (failure)
        ErrorReport::ShowError(*failure);
    if (m_testsDeleted)
        m_testsDeleted();
    emit toolbarStateChanged();
}

QString StatisticsWindow::caption() const
{
    const bool archive = m_mode == WindowKind::ArchiveStatistics;
    if (!archive)
        return resString(m_customerSearch ? TextId::StatisticsSearchCustomerTitle
                                          : TextId::StatisticsTitle);
    return QDir::toNativeSeparators(m_data->connection().filePath()) + QStringLiteral(" - ")
           + resString(m_customerSearch ? TextId::ArchiveSearchCustomerTitle
                                        : TextId::ArchiveTitle);
}

void StatisticsWindow::buildCustomerSearch(QWidget *page)
{
    FrameSuchen = new QWidget(page);
    FrameSuchen->setObjectName(QStringLiteral("FrameSuchen"));
    txtSuchen = new QLineEdit(FrameSuchen);
    txtSuchen->setObjectName(QStringLiteral("txtSuchen"));
    cmdSuchen = new QPushButton(resString(TextId::SearchStart), FrameSuchen);
    cmdSuchen->setObjectName(QStringLiteral("cmdSuchen"));
    cmdSuchen->setEnabled(false);
    auto *cmdZurueck = new QPushButton(resString(TextId::StatisticsBack), FrameSuchen);
    cmdZurueck->setObjectName(QStringLiteral("cmdZurueck"));
    auto *row = new QHBoxLayout(FrameSuchen);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(txtSuchen, 1);
    row->addWidget(cmdSuchen);
    row->addWidget(cmdZurueck);

    DataGrid1 = new QTableView(page);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setToolTip(resString(TextId::StatisticsSearchCustomerHint));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setTabKeyNavigation(false);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);
    m_customerModel = new RecordsetModel(&m_data->customers(), this);
    DataGrid1->setModel(m_customerModel);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrameSuchen);
    layout->addWidget(DataGrid1, 1);
    page->hide();

    connect(DataGrid1, &QAbstractItemView::doubleClicked, this, &StatisticsWindow::customerChosen);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        SortByColumn(m_data->customers(), c, m_customerSortColumn, m_customerSortDirection);
        DataGrid1->clearSelection();
    });
    onKey(DataGrid1, Qt::Key_Escape, [this] {
        leaveCustomerSearch();
        txtKunde->setFocus();
        return true;
    });
    connect(cmdZurueck, &QPushButton::clicked, this, [this] {
        leaveCustomerSearch();
        txtKunde->setFocus();
    });
    connect(txtSuchen, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            cmdSuchen->setEnabled(true);
        else if (cmdSuchen->text() == resString(TextId::SearchStart))
            cmdSuchen->setEnabled(false);
    });
    onKey(txtSuchen, Qt::Key_Return, [this] {
        if (cmdSuchen->isEnabled())
            searchCustomers();
        return true;
    });
    connect(cmdSuchen, &QPushButton::clicked, this, [this] {
        if (cmdSuchen->text() != resString(TextId::SearchClear)) {
            searchCustomers();
            return;
        }
        m_data->customers().setFilter(QString());
        cmdSuchen->setText(resString(TextId::SearchStart));
        cmdSuchen->setEnabled(false);
        txtSuchen->clear();
        DataGrid1->setFocus();
    });
}

void StatisticsWindow::enterCustomerSearch()
{
    try {
        // Sorting again on the last column turns its order, as a second header click does;
        // the first use sorts by the first column, ascending.
        SortByColumn(m_data->customers(), std::max(0, m_customerSortColumn),
                     m_customerSortColumn, m_customerSortDirection);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
    m_customerSearch = true;
    SSTab1->hide();
    DataGrid1->parentWidget()->show();
    setWindowTitle(caption());
    emit toolbarStateChanged();
    DataGrid1->setFocus();
}

void StatisticsWindow::leaveCustomerSearch()
{
    m_customerSearch = false;
    DataGrid1->parentWidget()->hide();
    SSTab1->setCurrentIndex(0);
    SSTab1->show();
    setWindowTitle(caption());
    emit toolbarStateChanged();
}

void StatisticsWindow::customerChosen(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    Recordset &customers = m_data->customers();
    customers.move(index.row());
    txtKunde->setText(fieldValue(customers, ColumnId::CustomerNumber).toString());
    SetFilter();
    leaveCustomerSearch();
    cbbPruefer->setFocus();
}

void StatisticsWindow::searchCustomers()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Recordset &customers = m_data->customers();
    try {
        customers.setFilter(QString());
        const QString filter = AllColumnsLikeFilter(customers, txtSuchen->text());
        if (filter.isEmpty()) {
            cmdSuchen->setText(resString(TextId::SearchStart));
            cmdSuchen->setEnabled(false);
        } else if (customers.recordCount() > 0) {
            customers.setFilter(filter);
            cmdSuchen->setText(resString(TextId::SearchClear));
        }
    } catch (const RuntimeErrorException &e) {
        QApplication::restoreOverrideCursor();
        if (e.error().number == 3001)
            showWarning(this, resString(TextId::ErrorSearchInvalid));
        else
            ErrorReport::ShowError(e.error());
        customers.setFilter(QString());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void StatisticsWindow::CLICK_VORSCHAU()
{
    Recordset &tests = m_data->tests();
    if (tests.bof() || tests.eof())
        return;
    if (SSTab1->currentIndex() != 1)
        return;
    auto *preview = new PreviewWindow(m_ini, logoFile(), Test::fromRecordset(tests));
    m_main.openChild(preview, nullptr);
    // Closing the preview returns to this window, not to whichever window was active before.
    const QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    connect(preview, &QObject::destroyed, this, [frame] {
        if (frame && frame->isVisible() && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
    });
}

void StatisticsWindow::CLICK_PROTOKOLLDRUCK()
{
    // Exactly the listed tests, in the list's order.
    const ProtocolBatch::Tests protocols = ProtocolBatch::Tests::of(
        std::shared_ptr<Recordset>(m_data->tests().cloneView()));
    if (protocols.count == 0)
        return;
    ProtocolBuilder builder(ProtocolBuilder::defaultTemplateFolder(),
                            StringTable::instance().languageNo(), logoFile());
    builder.setNotice([this](const QString &message) { showInformation(this, message); });
    PrintProtocols(this, builder, protocols);
}

void StatisticsWindow::CLICK_LISTDRUCK()
{
    if (m_data->tests().recordCount() == 0)
        return;
    const QString header = MakeHeader(criteria());
    QList<int> fields;
    const QHeaderView *order = DataGrid2->horizontalHeader();
    for (int visual = 0; visual < order->count(); ++visual) {
        const int field = order->logicalIndex(visual);
        if (!DataGrid2->isColumnHidden(field))
            fields << field;
    }
    PrintList(this, windowTitle(), [&](bool landscape) {
        return BuildTestList(m_data->tests(), fields, header, landscape);
    });
}

QString StatisticsWindow::logoFile() const
{
    return m_locations ? m_locations->logoFile() : QString();
}

QString StatisticsWindow::chooseExportFile()
{
    if (!m_locations)
        return {};
    const QString folder = m_locations->exportFolder != m_locations->homeFolder()
                               ? m_locations->exportFolder
                               : m_locations->homeFolder() + QStringLiteral("/Archiv");
    QDir().mkpath(folder); // else the dialog would start in whatever folder is current
    QString proposed = folder + u'/' + resString(TextId::DataExportFileName)
                       + QStringLiteral(".csv");
    const QString filter = resString(TextId::DataExportTextFiles)
                           + QStringLiteral(" (*.txt;*.csv)|*.txt;*.csv|");
    while (true) {
        const QString name = FileDialogs::instance().saveFileName(
            this, resString(TextId::DataExportTitle), proposed, filter);
        if (name.isEmpty())
            return {};
        const QFileInfo file(name);
        if (file.completeBaseName().trimmed().isEmpty()
            || !name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            continue;
        if (file.exists()) {
            showInformation(this, resString(TextId::ErrorFileExists) + QStringLiteral("\r\n")
                                      + resString(TextId::EnterDifferentFileName));
            proposed = name; // the user's own name, to be changed
            continue;
        }
        m_locations->exportFolder = file.absolutePath();
        return name;
    }
}

ExportGrid StatisticsWindow::exportGrid() const
{
    QList<int> order;
    QList<bool> visible;
    const QHeaderView *header = DataGrid2->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        order << header->logicalIndex(visual);
    for (int column = 0; column < DataGrid2->model()->columnCount(); ++column)
        visible << !DataGrid2->isColumnHidden(column);
    return ExportGrid(*DataGrid2->model(), order, visible);
}

void StatisticsWindow::writeExport(const QString &file,
                                   const std::function<void(const ExportFile::LineSink &)> &lines)
{
    QString failure;
    switch (ExportFile::writeLines(file, ExportFile::runningCodePage(), lines, &failure)) {
    case ExportFile::Result::Written:
        m_main.showResult(resString(TextId::FileWritten).arg(QDir::toNativeSeparators(file)));
        break;
    case ExportFile::Result::Exists:
        showInformation(this, resString(TextId::ErrorFileExists) + QStringLiteral("\r\n")
                                  + resString(TextId::EnterDifferentFileName));
        break;
    case ExportFile::Result::Protected:
        showWarning(this, failure);
        break;
    case ExportFile::Result::Failed:
        ErrorReport::ShowError({DatabaseError::General, QStringLiteral("frmAbfragen"),
                                resString(TextId::ErrorFileNotCreated).arg(file, failure)});
        break;
    }
}

void StatisticsWindow::CLICK_EXPORT_LISTE()
{
    if (m_data->tests().recordCount() == 0)
        return;
    const QString file = chooseExportFile();
    if (!file.isEmpty())
        writeExport(file, [this](const ExportFile::LineSink &sink) {
            WriteListExport(criteria(), exportGrid(), sink);
        });
}

void StatisticsWindow::CLICK_EXPORT_PROTOKOLL()
{
    const QList<int> marked = m_gridSupport->selectedRows();
    if (marked.size() > 1) {
        showInformation(this, resString(TextId::ExportNeedsOneTest));
        return;
    }
    // The marked test, also when the current row is another one.
    const int row = marked.isEmpty() ? DataGrid2->currentIndex().row() : marked.first();
    Recordset &tests = m_data->tests();
    if (row < 0 || row >= tests.recordCount())
        return;
    const QString file = chooseExportFile();
    if (file.isEmpty())
        return;
    const QVariant refDruck = tests.valueAt(row, fieldIndex(tests, ColumnId::ReferencePressure));
    const QStringList lines = ProtocolExportLines(criteria(), exportGrid(), row, refDruck);
    writeExport(file, [&lines](const ExportFile::LineSink &sink) {
        for (const QString &line : lines)
            sink(line);
    });
}
