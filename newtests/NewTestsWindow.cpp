/*
 * A child window with two tabs: a grid of the new tests, and a tab with the current test's data
 * and its pressure and flow curves. loadList builds the filtered recordset, the proxy model over
 * it and the selection helper. The grid's current row moves the recordset, so the toolbar actions
 * (edit, delete, manual and automatic filing) act on the test shown. After filing,
 * reloadAfterFiling rereads the session's recordsets and then either rebuilds the list or filters
 * it again. Window placement and column widths are stored in the ini file.
 */
#include "newtests/NewTestsWindow.h"

#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"
#include "widgets/GridMultiSelection.h"
#include "widgets/MainFrame.h"
#include "settings/Settings.h"
#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RecordsetHelpers.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "newtests/AutomaticFiling.h"
#include "newtests/FilingSummary.h"
#include "newtests/NewTestsGridModel.h"
#include "newtests/NewTestsList.h"
#include "panels/TestDataView.h"
#include "newtests/FilingDialog.h"
#include "newtests/TestEditDialog.h"
#include "panels/ListCountLabel.h"
#include "panels/CurveChartView.h"
#include "panels/TestCharts.h"
#include "settings/WindowSections.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Twips are turned into pixels at a fixed 15 per pixel, whatever the screen.
constexpr int twipsPerPixel = 15;
constexpr qint16 defaultHeight = 7450;
constexpr qint16 defaultWidth = 10000;
// 15000 / 15 = 1000 pixels wide and 10000 / 15 = 666 pixels high as the smallest window.
constexpr int smallestWidth = 15000 / twipsPerPixel;
constexpr int smallestHeight = 10000 / twipsPerPixel;

// The narrowest width of a column, in twips; 0 for none.
int usualWidthTwips(std::optional<ColumnId> column)
{
    // 2500 twips is 166 pixels, so number columns never open narrower than that.
    if (column == ColumnId::TestCustomerNumber || column == ColumnId::TestMeterNumber)
        return 2500;
    if (column == ColumnId::TestKind)
        return 2100;
    // 1200 / 15 = 80 pixels for the finding.
    if (column == ColumnId::Finding)
        return 1200;
    // 0 sets no floor, so std::max in setUpColumns keeps the fitted width.
    return 0;
}

// The Delete key in the grid deletes the marked tests (when offered) and goes no further.
class DeleteKeyFilter : public QObject
{
public:
    DeleteKeyFilter(NewTestsWindow *window)
        : QObject(window), m_window(window)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Every event other than a Delete key press goes on to the grid.
        if (event->type() != QEvent::KeyPress
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
            return false;
        if (m_window->toolbarState().LoeschMess)
            m_window->CLICK_LOESCHMESS();
        // Delete is swallowed even when deleting is not offered, so the grid never handles the key
        // itself.
        return true;
    }

private:
    NewTestsWindow *m_window;
};

} // namespace

NewTestsWindow::NewTestsWindow(DatabaseSession &session, IniFile &ini,
                                     MainFrame &mainWindow, QWidget *parent)
    : ChildWindow(WindowKind::NewTests, parent)
    , m_session(session)
    , m_ini(ini)
    , m_main(mainWindow)
    , m_fastGraphics(mainWindow.settings().grafikmodusSchnell)
    , m_runDialog([](QDialog &dialog) { dialog.exec(); })
{
    setObjectName(QLatin1String(WindowSection::NewTestsWindow));
    setWindowTitle(resString(TextId::NewTestsTitle));
    setWindowIcon(QApplication::windowIcon());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    DataGrid2 = new QTableView;
    DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
    DataGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid2->horizontalHeader()->setSectionsClickable(true);
    // The filter is a child of the window, so it lives and dies with it.
    DataGrid2->installEventFilter(new DeleteKeyFilter(this));
    SSTab1->addTab(DataGrid2, resString(TextId::TestsTitle));
    DataGrid2->setAccessibleName(windowTitle());
    m_countLabel = new ListCountLabel(SSTab1);
    // The count label sits in the tab bar's corner; loadList binds it to each new grid model.
    SSTab1->setCornerWidget(m_countLabel, Qt::TopRightCorner);

    auto *dataTab = new QWidget;
    m_data = new TestDataView(dataTab);
    // The curve views take the graphics mode read from the settings when the window was built.
    std::tie(ChartDruck, ChartFluss) = CurveChartView::createPressureAndFlow(dataTab,
                                                                             m_fastGraphics);
    lblNoData = new QLabel(resString(TextId::NewTestsNoGraph), dataTab);
    lblNoData->setObjectName(QStringLiteral("lblNoData"));
    lblNoData->setAlignment(Qt::AlignCenter);
    auto *charts = new QHBoxLayout;
    charts->addWidget(ChartDruck, 1);
    charts->addWidget(ChartFluss, 1);
    auto *dataLayout = new QVBoxLayout(dataTab);
    dataLayout->addWidget(m_data);
    dataLayout->addLayout(charts, 1);
    // The charts and the no-graph label share the tab's space; showCurrentTest decides which of
    // them are visible.
    dataLayout->addWidget(lblNoData, 1);
    SSTab1->addTab(dataTab, resString(TextId::NewTestsDataAndGraph));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SSTab1);

    // Runs after DataGrid2 and m_countLabel exist, because loadList binds both to the new model.
    loadList();
    connect(SSTab1, &QTabWidget::currentChanged, this, &NewTestsWindow::tabChanged);
    connect(DataGrid2, &QAbstractItemView::doubleClicked, this,
            &NewTestsWindow::CLICK_AENDERN);
    connect(DataGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // SortByColumn reorders m_adoPruef and records the column and direction, so loadList can
        // sort again after a reload. The selection is cleared because its row numbers would now
        // point at other tests.
        SortByColumn(*m_adoPruef, c, m_sortColumn, m_sortDirection);
        m_gridSupport->ClearGridSelection();
    });

    setMinimumSize(smallestWidth, smallestHeight);
    ApplyLocaleFont(this, true);
    // Also called by loadList; this second call fits the columns to the font just applied.
    setUpColumns(); // measured again in the window's final font
    // Every window comes back as it was left, whatever the graphics mode.
    RestoreFormPosition(m_ini, this, defaultHeight, defaultWidth, 0);
}

NewTestsWindow::~NewTestsWindow() = default;

void NewTestsWindow::closeEvent(QCloseEvent *event)
{
    // Column widths are saved under the window's object name, the same key setUpColumns restores
    // them from.
    m_main.HideToolbar();
    SaveFormPosition(m_ini, this);
    m_gridSupport->saveColumnWidths(m_ini, objectName());
    ChildWindow::closeEvent(event);
}

void NewTestsWindow::loadList()
{
    m_adoPruef = OpenNewTestsList(*m_session.rsPruefungen);
    // Read again after filing, the list keeps the user's order and the next header click
    // goes on from it.
    SortAgain(*m_adoPruef, m_sortColumn, m_sortDirection);
    // The old models and selection helper are deleted and rebuilt so that they bind to the new
    // recordset. On the first call they are null, and deleting null does nothing.
    delete m_gridModel;
    delete m_recordsetModel;
    m_recordsetModel = new RecordsetModel(m_adoPruef.get(), this);
    m_gridModel = new NewTestsGridModel(this);
    m_gridModel->setSourceModel(m_recordsetModel);
    DataGrid2->setModel(m_gridModel);
    m_countLabel->setModel(m_gridModel);
    delete m_gridSupport;
    // Created after setModel, so the helper works on the grid's new selection model.
    m_gridSupport = new GridMultiSelection(this);
    m_gridSupport->setGrid(DataGrid2);
    m_gridSupport->setMultiBookmark(true);
    setUpColumns();
    // setModel gives the grid a new selection model, so this connection has to be made again on
    // every load.
    connect(DataGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_adoPruef->move(current.row());
            });
    if (m_adoPruef->recordCount() > 0) {
        // Making row 0 current also moves the recordset there through the connection above.
        DataGrid2->setCurrentIndex(m_gridModel->index(0, 0));
        DataGrid2->selectRow(0);
    }
}

void NewTestsWindow::setUpColumns()
{
    // Every column not in NewTestsGridModel's shown list is hidden.
    for (int column = 0; column < m_adoPruef->fieldCount(); ++column) {
        DataGrid2->setColumnHidden(
            column, !NewTestsGridModel::columnShown(columnIdOf(m_adoPruef->field(column))));
    }
    // Saved widths win; fitting and minimum widths apply only when none were stored.
    if (m_gridSupport->restoreColumnWidths(m_ini, objectName()))
        return;
    // Each column fits its header and its values, and is no narrower than its usual width.
    m_gridSupport->fitColumns();
    for (int column = 0; column < m_adoPruef->fieldCount(); ++column) {
        const int usual = usualWidthTwips(columnIdOf(m_adoPruef->field(column)));
        // Example: a test kind column fitted to 90 pixels becomes max(90, 2100 / 15 = 140) = 140.
        DataGrid2->setColumnWidth(column,
                                  std::max(DataGrid2->columnWidth(column), usual / twipsPerPixel));
    }
}

ToolbarState NewTestsWindow::toolbarState() const
{
    ToolbarState state;
    state.Ende = true;
    // Tab 0 is the list. Edit, file and delete are offered only there, while Ende is always
    // offered.
    const bool listTab = SSTab1->currentIndex() == 0;
    state.Aendern = listTab;
    state.Einpflegen = listTab;
    state.LoeschMess = listTab;
    return state;
}

void NewTestsWindow::tabChanged(int index)
{
    // Tab 1 is the data and graph tab.
    if (index == 1) {
        showCurrentTest();
    } else {
        // Leaving the data tab empties the panel and hides both charts and the label, so the next
        // visit starts blank.
        m_data->clear();
        lblNoData->hide();
        ChartDruck->hide();
        ChartFluss->hide();
    }
    // The toolbar's offers depend on the tab, so they are asked for again.
    emit toolbarStateChanged();
}

void NewTestsWindow::showCurrentTest()
{
    ChartDruck->hide();
    ChartFluss->hide();
    // Without a current record the panel is emptied and only the no-graph text shows.
    if (m_adoPruef->recordCount() == 0 || m_adoPruef->bof() || m_adoPruef->eof()) {
        m_data->clear();
        lblNoData->show();
        return;
    }
    try {
        m_data->showPanel(TestDataPanel::fromCurrentTest(*m_adoPruef));
        const TestCharts charts = TestCharts::fromCurrentTest(*m_adoPruef);
        // Without a pressure curve only the text shows; the flow chart appears only together with
        // a pressure chart.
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

QList<int> NewTestsWindow::markedBookmarks()
{
    // With no marked rows, the current row counts as the only one; with neither, the list is
    // empty.
    QList<int> rows = m_gridSupport->selectedRows();
    if (rows.isEmpty() && DataGrid2->currentIndex().isValid())
        rows << DataGrid2->currentIndex().row();
    QList<int> bookmarks;
    for (int row : std::as_const(rows)) {
        // move() changes the recordset's current record, which rests on the last marked row after
        // the loop.
        m_adoPruef->move(row);
        bookmarks << m_adoPruef->bookmark();
    }
    return bookmarks;
}

void NewTestsWindow::CLICK_AENDERN()
{
    // Nothing opens for an empty list, with no current record, or while
    // m_gridSupport->Mouseoberheader() is true.
    if (m_adoPruef->recordCount() == 0 || m_gridSupport->Mouseoberheader()
        || m_adoPruef->bof() || m_adoPruef->eof())
        return;
    // Switching to the list tab runs tabChanged, which clears the data tab before the dialog
    // opens.
    SSTab1->setCurrentIndex(0);
    TestEditDialog dialog(m_session, *m_adoPruef, this);
    m_runDialog(dialog);
}

void NewTestsWindow::CLICK_LOESCHMESS()
{
    if (m_adoPruef->recordCount() == 0)
        return;
    const QList<int> bookmarks = markedBookmarks();
    if (bookmarks.isEmpty())
        return;
    // With no marked rows the current row is selected, so the question refers to a visible row.
    if (m_gridSupport->selectedRows().isEmpty())
        DataGrid2->selectRow(DataGrid2->currentIndex().row());
    // The bookmarks were taken before the question; answering no deletes nothing.
    if (!askYesNo(this, resString(TextId::AskDeleteSelectedNewTests), true))
        return;
    // Rows are deleted by bookmark, while the main frame's progress display runs.
    DeleteMarkedTests(*m_adoPruef, bookmarks, &m_main.progress());
    m_gridSupport->ClearGridSelection();
}

void NewTestsWindow::CLICK_EINPFLEGEN_MANUELL()
{
    if (m_adoPruef->recordCount() == 0 || m_adoPruef->bof() || m_adoPruef->eof())
        return;
    {
        FilingDialog dialog(m_session, *m_adoPruef, this);
        m_runDialog(dialog);
    }
    // The list is reread whether the dialog filed the test or was cancelled.
    reloadAfterFiling(false);
}

void NewTestsWindow::CLICK_EINPFLEGEN_AUTOMATISCH()
{
    if (m_adoPruef->recordCount() == 0 || m_adoPruef->bof() || m_adoPruef->eof())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // RunAutomaticFiling asks its questions through this lambda. The wait cursor is lifted while
    // the user answers and set again afterwards.
    const auto ask = [this](const QString &question) {
        QApplication::restoreOverrideCursor();
        const bool yes = askYesNo(this, question, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    };
    const AutomaticFilingResult result = RunAutomaticFiling(
        m_session.dbConnection, *m_adoPruef, *m_session.rsKunden, markedBookmarks(), ask);
    QApplication::restoreOverrideCursor();
    m_main.showResult(automaticFilingSummary(result));
    if (!result.ended)
        reloadAfterFiling(true);
}

void NewTestsWindow::reloadAfterFiling(bool fullReload)
{
    try {
        // Each path out of the try restores the cursor once, matching this single
        // setOverrideCursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Rows written or rolled back during filing are read again as the database holds them.
        m_session.RequeryRecordsets();
        QApplication::restoreOverrideCursor();
    } catch (const RuntimeErrorException &e) {
        QApplication::restoreOverrideCursor();
        ErrorReport::ShowError(e.error());
    }
    // A full reload rebuilds the list and the models. Otherwise the filter is applied again on the
    // existing list, so tests that are no longer new drop out.
    if (fullReload) {
        loadList();
        return;
    }
    m_adoPruef->setFilter(NewTestsFilter());
    if (m_adoPruef->recordCount() > 0)
        DataGrid2->setCurrentIndex(m_gridModel->index(0, 0));
}
