/*
 * Shows one master data list in a grid over a clone of the session's shared recordset, with a
 * search row above it. RecordsetModel reads the clone, and the grid's current row is pushed into
 * the clone's position. The entry window, deletion and selectCurrentRow then read that position.
 * Toolbar commands arrive as the CLICK_ methods, and GridKeyFilter routes Delete and Enter to the
 * same methods. After the entry window, a search or a deletion, the grid's current row is set
 * again from the clone's position.
 */
#include "masterdata/MasterListWindow.h"

#include "widgets/AccessibleNames.h"
#include "widgets/LocaleFont.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"
#include "widgets/GridMultiSelection.h"
#include "widgets/MainFrame.h"
#include "core/Progress.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RecordsetFilter.h"
#include "database/RecordsetHelpers.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"
#include "masterdata/CustomerDeletion.h"
#include "masterdata/MasterListDocument.h"
#include "masterdata/MasterListSearch.h"
#include "masterdata/MasterDataEntryDialog.h"
#include "printing/ListPrinting.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr qint16 defaultHeight = 7450;
constexpr qint16 defaultWidth = 10000;

// In the grid the Delete key deletes the marked entries and Enter opens the current one (each
// when offered); neither goes further.
class GridKeyFilter : public QObject
{
public:
    explicit GridKeyFilter(MasterListWindow *window) : QObject(window), m_window(window) {}

protected:
    // Installed on the grid. Both keys are consumed even when their command is not offered, so the
    // view's own handling of them never runs.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            if (m_window->toolbarState().Loeschen)
                m_window->CLICK_LOESCHEN();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_window->toolbarState().Aendern)
                m_window->CLICK_AENDERN();
            return true;
        }
        return false;
    }

private:
    MasterListWindow *m_window;
};

} // namespace

MasterListWindow::MasterListWindow(DatabaseSession &session, IniFile &ini, MainFrame &mainWindow,
                     MasterListKind kind, QWidget *parent)
    : ChildWindow(WindowKind(qint16(kind)), parent)
    , m_session(session)
    , m_ini(ini)
    , m_main(mainWindow)
    , m_kind(kind)
    , m_runEntry([](MasterDataEntryDialog &entry) { entry.exec(); })
{
    const MasterListInfo &info = masterListInfo(kind);
    setObjectName(QLatin1String(info.tag));
    setWindowTitle(resString(info.caption));
    setWindowIcon(QApplication::windowIcon());

    // Every later filter, sort, move and deletion of this window goes to this clone.
    m_adoctrl = sharedList(session, kind).clone();
    // Only the customer list needs the tests, because DeleteCustomers removes the tests of deleted
    // customers through this clone; without open tests the constructor throws and open reports it.
    if (kind == MasterListKind::Customers) {
        if (!session.rsPruefungen)
            throw DatabaseError::make(DatabaseError::General, QStringLiteral("frmListen"),
                                      QStringLiteral("The tests are not open."));
        m_adoPruef = session.rsPruefungen->clone();
    }
    // Sorted by the first column without touching the header-click state: the first click on
    // that header sorts ascending again.
    m_adoctrl->setSort(RecordsetFilter::field(m_adoctrl->fieldName(0)) + QStringLiteral(" ASC"));

    FrameSuchen = new QGroupBox(this);
    FrameSuchen->setObjectName(QStringLiteral("FrameSuchen"));
    txtSuchen = new QLineEdit(FrameSuchen);
    txtSuchen->setObjectName(QStringLiteral("txtSuchen"));
    txtSuchen->setToolTip(resString(TextId::EnterSearchCriterion));
    txtSuchen->setAccessibleName(resString(TextId::AccessibleSearchTerm));
    cmdSuchen = new QPushButton(resString(TextId::SearchStart), FrameSuchen);
    cmdSuchen->setObjectName(QStringLiteral("cmdSuchen"));
    // Disabled until something is typed, since an empty key cannot start a search.
    cmdSuchen->setEnabled(false);
    auto *searchRow = new QHBoxLayout(FrameSuchen);
    searchRow->addWidget(txtSuchen, 1);
    searchRow->addWidget(cmdSuchen);

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setToolTip(resString(TextId::MasterListEditHint));
    DataGrid1->setAccessibleName(AccessibleNames::fromLabel(windowTitle()));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);
    DataGrid1->horizontalHeader()->setStretchLastSection(kind != MasterListKind::Customers);
    DataGrid1->installEventFilter(new GridKeyFilter(this));
    m_model = new RecordsetModel(m_adoctrl.get(), this);
    DataGrid1->setModel(m_model);
    m_gridSupport = new GridMultiSelection(this);
    m_gridSupport->setGrid(DataGrid1);
    m_gridSupport->setMultiBookmark(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FrameSuchen);
    layout->addWidget(DataGrid1, 1);

    // One button does both jobs: it clears the search while one is set, and searches otherwise.
    connect(cmdSuchen, &QPushButton::clicked, this, [this] {
        if (m_searching)
            clearSearch();
        else
            search();
        txtSuchen->setFocus();
    });
    // Emptying the box disables the button only when no search is set, so a search that is set can
    // still be cleared.
    connect(txtSuchen, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            cmdSuchen->setEnabled(true);
        else if (!m_searching)
            cmdSuchen->setEnabled(false);
    });
    // Return searches only when the button is enabled, that is, with typed text or while a search
    // is set.
    connect(txtSuchen, &QLineEdit::returnPressed, this, [this] {
        if (cmdSuchen->isEnabled())
            search();
    });
    // Keeps the clone's position on the grid's current row, because CLICK_AENDERN and the entry
    // window take the entry from that position.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_adoctrl->move(current.row());
            });
    connect(DataGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click on a header does not open an entry.
        if (!m_gridSupport->Mouseoberheader())
            CLICK_AENDERN();
    });
    // SortByColumn keeps the previous column and direction in PrevSortCol and ADOSortrichtung.
    // Marks are cleared because, after the sort, the marked row numbers would point to other
    // entries.
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        try {
            SortByColumn(*m_adoctrl, c, PrevSortCol, ADOSortrichtung);
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
        }
        m_gridSupport->ClearGridSelection();
    });
    // The first current row comes from the clone's position; column widths are set after the font
    // is applied.
    selectCurrentRow();
    ApplyLocaleFont(this, true);
    // Columns are measured in the window's final font.
    if (!m_gridSupport->restoreColumnWidths(m_ini, objectName()))
        m_gridSupport->fitColumns();
    RestoreFormPosition(m_ini, this, defaultHeight, defaultWidth, 0);
}

MasterListWindow::~MasterListWindow() = default;

// Opening fails on a thrown error, for example when the lists or the tests are not open; the error
// is reported here.
ChildWindow *MasterListWindow::open(DatabaseSession &session, IniFile &ini, MainFrame &mainWindow,
                             MasterListKind kind)
{
    try {
        return new MasterListWindow(session, ini, mainWindow, kind);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return nullptr;
    }
}

// Position and column widths are saved before the base class closes the window.
void MasterListWindow::closeEvent(QCloseEvent *event)
{
    m_main.HideToolbar();
    SaveFormPosition(m_ini, this);
    m_gridSupport->saveColumnWidths(m_ini, objectName());
    ChildWindow::closeEvent(event);
}

QSize MasterListWindow::sizeHint() const
{
    // Wide enough for every column header and cell, as far as the work area allows.
    const QSize base = ChildWindow::sizeHint();
    return {std::max(base.width(), m_gridSupport->fullWidth()), base.height()};
}

// Every command is offered even on an empty list; the commands themselves return early when there
// are no rows.
ToolbarState MasterListWindow::toolbarState() const
{
    ToolbarState state;
    state.Ende = true;
    state.Drucken = true;
    state.DruckenStyle = ToolbarState::Plain;
    state.Neu = true;
    state.Aendern = true;
    state.Loeschen = true;
    return state;
}

void MasterListWindow::selectCurrentRow()
{
    if (m_adoctrl->recordCount() == 0)
        return;
    // Clamped to the row range: a position of 12 in a list left with 10 rows gives row 9, and a
    // negative position gives row 0.
    const int row = std::clamp(m_adoctrl->position(), 0, m_adoctrl->recordCount() - 1);
    // Current without being marked: a deletion then takes the current row alone.
    DataGrid1->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                 QItemSelectionModel::NoUpdate);
}

void MasterListWindow::setSearchButton(bool searching)
{
    m_searching = searching;
    cmdSuchen->setText(resString(searching ? TextId::SearchClear : TextId::SearchStart));
    // While a search is set the button stays enabled, so it can clear the search even when the box
    // is empty.
    cmdSuchen->setEnabled(searching || !txtSuchen->text().isEmpty());
}

void MasterListWindow::search()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        setSearchButton(ApplyMasterListSearch(*m_adoctrl, txtSuchen->text()));
    } catch (const RuntimeErrorException &e) {
        QApplication::restoreOverrideCursor();
        // The wait cursor is restored before any message. A key that cannot be searched for is
        // shown as a warning, and other errors go to the error report; either way the filter is
        // cleared and the button goes back to searching.
        if (e.error().number == DatabaseError::InvalidArgument)
            showWarning(this, resString(TextId::ErrorSearchInvalid));
        else
            ErrorReport::ShowError(e.error());
        m_adoctrl->setFilter(QString());
        setSearchButton(false);
        return;
    }
    selectCurrentRow();
    QApplication::restoreOverrideCursor();
}

void MasterListWindow::clearSearch()
{
    m_adoctrl->setFilter(QString());
    txtSuchen->clear();
    setSearchButton(false);
    selectCurrentRow();
}

void MasterListWindow::showEntry(bool newRecord)
{
    {
        MasterDataEntryDialog entry(m_session, *m_adoctrl, m_kind, newRecord, this);
        m_runEntry(entry);
    }
    selectCurrentRow();
}

void MasterListWindow::CLICK_NEU()
{
    showEntry(true);
}

void MasterListWindow::CLICK_AENDERN()
{
    if (m_adoctrl->recordCount() == 0)
        return;
    // The clone is moved to the grid's current row first; if that leaves it before the first or
    // after the last record, no entry opens.
    if (DataGrid1->currentIndex().isValid())
        m_adoctrl->move(DataGrid1->currentIndex().row());
    if (m_adoctrl->bof() || m_adoctrl->eof())
        return;
    showEntry(false);
}

// Uses the marked rows, or the current row when nothing is marked. Each row is turned into the
// clone's bookmark by moving to it, so the clone ends on the last row in the list.
QList<int> MasterListWindow::markedBookmarks()
{
    QList<int> rows = m_gridSupport->selectedRows();
    if (rows.isEmpty() && DataGrid1->currentIndex().isValid())
        rows << DataGrid1->currentIndex().row();
    QList<int> bookmarks;
    for (int row : std::as_const(rows)) {
        m_adoctrl->move(row);
        bookmarks << m_adoctrl->bookmark();
    }
    return bookmarks;
}

void MasterListWindow::CLICK_LOESCHEN()
{
    if (m_adoctrl->recordCount() == 0)
        return;
    const QList<int> bookmarks = markedBookmarks();
    if (bookmarks.isEmpty())
        return;
    // When only the current row counts, it is selected so the user can see which entry the
    // question is about.
    if (m_gridSupport->selectedRows().isEmpty())
        DataGrid1->selectRow(DataGrid1->currentIndex().row());
    const bool customers = m_kind == MasterListKind::Customers;
    if (!askYesNo(this,
                  resString(customers ? TextId::AskDeleteSelectedCustomersAndTests
                                      : TextId::AskDeleteSelectedRecords),
                  true))
        return;
    Progress &progress = m_main.progress();
    progress.ShowProgress(true, qint32(bookmarks.size()), resString(TextId::DeletingRecords));
    // Customers are deleted together with their tests, and a failure is reported. For other lists,
    // the rows are deleted directly from the clone.
    if (customers) {
        try {
            DeleteCustomers(m_session.dbConnection, *m_adoctrl, *m_adoPruef, bookmarks,
                            &progress);
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
        }
    } else {
        DeleteSelectedRows(*m_adoctrl, bookmarks, &progress);
    }
    // Clears the marks and the progress display, then puts the current row back on a row that
    // still exists.
    m_gridSupport->ClearGridSelection();
    progress.ShowProgress(false);
    selectCurrentRow();
    setFocus();
}

void MasterListWindow::CLICK_DRUCKEN()
{
    if (m_adoctrl->recordCount() == 0)
        return;
    // The document is built on demand for the chosen orientation, from the window's clone and
    // caption.
    PrintList(this, windowTitle(), [this](bool landscape) {
        return MasterListDocument(*m_adoctrl, windowTitle(), landscape);
    });
}
