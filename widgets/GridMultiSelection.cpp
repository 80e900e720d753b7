/*
 * Implements the grid's selection by filtering the mouse and key events of the table, its viewport
 * and both header viewports, and by acting on the selection model directly instead of through the
 * view's own selection logic. setGrid() installs the filters and connects currentRowChanged, which
 * completes the Shift+arrow extensions that eventFilter() arms through m_extendFrom. A drag on the
 * row headers sets m_dragging and m_startRow, and while the pointer is beyond the header the
 * m_autoScroll timer drives autoScroll(). Around a model reset, rememberMarks() turns the marked
 * and current rows into recordset bookmarks, and restoreMarks() maps them back up through any
 * proxy models.
 */
#include "widgets/GridMultiSelection.h"

#include "core/RuntimeError.h"
#include "database/Recordset.h"
#include "database/RecordsetModel.h"
#include "settings/IniFile.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

GridMultiSelection::GridMultiSelection(QObject *parent)
    : QObject(parent)
{
    // Each 60 ms tick moves the scroll bar one step and extends the dragged range to the edge row
    // now visible.
    m_autoScroll.setInterval(60);
    connect(&m_autoScroll, &QTimer::timeout, this, &GridMultiSelection::autoScroll);
}

void GridMultiSelection::setGrid(QTableView *table)
{
    // The filters come off a grid attached earlier, so switching grids leaves none behind on the
    // old one.
    if (grid()) {
        grid()->viewport()->removeEventFilter(this);
        grid()->verticalHeader()->viewport()->removeEventFilter(this);
        grid()->horizontalHeader()->viewport()->removeEventFilter(this);
        grid()->removeEventFilter(this);
    }
    m_grid = table;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAutoScroll(false); // drags scroll through autoScroll() only
    // Tab leaves the grid for the next control; the arrow keys move between cells.
    table->setTabKeyNavigation(false);
    // One line per row: a date or a name never breaks onto a second line.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->viewport()->installEventFilter(this);
    table->verticalHeader()->viewport()->installEventFilter(this);
    table->horizontalHeader()->viewport()->installEventFilter(this);
    table->installEventFilter(this);
    // Applies the mode now, since a setMultiBookmark() call made before any grid only stored the
    // flag.
    setMultiBookmark(m_multi);
    watchModel();
    // In multi-selection mode moving the current row selects nothing by itself; a Shift move
    // adds the rows between the old and the new current row.
    // The current row is shown marked while nothing else is (on opening, after a plain arrow
    // key), so the user sees where the keys act.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A move counts as an extension when a Shift key press armed m_extendFrom or a
                // Shift+click is moving the current row; the anchor then stays.
                const bool extending = m_extendFrom >= 0 || m_shiftClick;
                if (m_extendFrom >= 0 && current.isValid())
                    addRows(m_extendFrom, current.row());
                // Cleared on every move: with current row 3, Shift+Down sets m_extendFrom to 3,
                // the move to row 4 adds rows 3..4, and the value is -1 again.
                m_extendFrom = -1;
                // Any other valid move becomes the anchor for a later Shift+click, and it marks
                // the row when nothing is selected.
                if (!extending && current.isValid()) {
                    m_anchor = current.row();
                    if (!grid()->selectionModel()->hasSelection())
                        addRows(current.row(), current.row());
                }
            });
    markCurrentRow();
}

void GridMultiSelection::markCurrentRow()
{
    if (!grid() || !grid()->selectionModel())
        return;
    const QModelIndex current = grid()->selectionModel()->currentIndex();
    if (current.isValid() && !grid()->selectionModel()->hasSelection())
        addRows(current.row(), current.row());
}

namespace {

// The recordset below a grid's proxies, and the row there of a row of the grid.
struct ListRow
{
    Recordset *list = nullptr;
    int row = -1;
};

// Maps the index down through each proxy to the bottom model; only a RecordsetModel with an open
// recordset yields a list, and a row that maps to nothing yields row -1 with that list.
ListRow listRow(const QAbstractItemModel *model, int row)
{
    QModelIndex index = model ? model->index(row, 0) : QModelIndex();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    const auto *rows = qobject_cast<const RecordsetModel *>(model);
    if (!rows || !rows->recordset() || !rows->recordset()->isOpen())
        return {};
    return {rows->recordset(), index.isValid() ? index.row() : -1};
}

// Proxies are prepended while walking down, so the source index is mapped back up through them
// bottom first; -1 when a proxy hides the row.
int gridRow(const QAbstractItemModel *model, int listRow)
{
    QList<const QAbstractProxyModel *> proxies;
    const QAbstractItemModel *bottom = model;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(bottom)) {
        proxies.prepend(proxy);
        bottom = proxy->sourceModel();
    }
    QModelIndex index = bottom ? bottom->index(listRow, 0) : QModelIndex();
    for (const QAbstractProxyModel *proxy : proxies)
        index = proxy->mapFromSource(index);
    return index.isValid() ? index.row() : -1;
}

} // namespace

void GridMultiSelection::watchModel()
{
    // Dropping the old connections first keeps a repeated setGrid() from running each handler
    // twice.
    disconnect(m_aboutToReset);
    disconnect(m_reset);
    QAbstractItemModel *model = grid()->model();
    if (!model)
        return;
    // Bookmarks must be read before the reset, while the old rows still match the recordset; they
    // are resolved after it, against the new order.
    m_aboutToReset = connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                             &GridMultiSelection::rememberMarks);
    m_reset = connect(model, &QAbstractItemModel::modelReset, this,
                      &GridMultiSelection::restoreMarks);
}

void GridMultiSelection::rememberMarks()
{
    m_keptBookmarks.clear();
    m_keptMarks.clear();
    m_keptCurrent = -1;
    if (!grid() || !grid()->selectionModel())
        return;
    const QAbstractItemModel *model = grid()->model();
    // Returns the bookmark's index in m_keptBookmarks, or -1; marks on rows 2 and 5 with row 5
    // current store three bookmarks, at indexes 0, 1 and 2.
    const auto keep = [&](int row) {
        const ListRow at = listRow(model, row);
        if (!at.list || at.row < 0 || at.row >= at.list->recordCount())
            return -1;
        try {
            m_keptBookmarks << at.list->bookmarkAt(at.row);
            return int(m_keptBookmarks.size()) - 1;
        } catch (const RuntimeErrorException &) {
            return -1; // a row another program deleted meanwhile
        }
    };
    for (const int row : selectedRows()) {
        if (const int kept = keep(row); kept >= 0)
            m_keptMarks << kept;
    }
    const QModelIndex current = grid()->selectionModel()->currentIndex();
    if (current.isValid()) {
        m_keptCurrent = keep(current.row());
        m_keptColumn = current.column();
    }
}

void GridMultiSelection::restoreMarks()
{
    // The kept state is emptied at once, so a restore that returns early leaves nothing for the
    // next reset.
    const QList<int> bookmarks = std::exchange(m_keptBookmarks, {});
    const QList<int> marks = std::exchange(m_keptMarks, {});
    const int current = std::exchange(m_keptCurrent, -1);
    if (!grid() || !grid()->selectionModel() || bookmarks.isEmpty())
        return;
    QAbstractItemModel *model = grid()->model();
    // Row 0 only serves to find the recordset below the proxies; it is found even when the new
    // list has no rows.
    const ListRow list = listRow(model, 0);
    if (!list.list)
        return;
    QList<int> positions;
    try {
        positions = list.list->positionsOf(bookmarks);
    } catch (const RuntimeErrorException &) {
        return; // the marks cannot be found again; the list shows none
    }
    QItemSelection selection;
    for (const int mark : marks) {
        // positions is indexed like bookmarks; rows the proxies now hide give -1 and lose their
        // mark.
        const int row = gridRow(model, positions.at(mark));
        if (row >= 0)
            selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    if (!selection.isEmpty())
        grid()->selectionModel()->select(selection, QItemSelectionModel::Select);
    if (current >= 0) {
        // The column is clamped to the new column count, e.g. kept column 7 with 5 columns gives
        // column 4; NoUpdate leaves the marks as they are.
        const int row = gridRow(model, positions.at(current));
        if (row >= 0)
            grid()->selectionModel()->setCurrentIndex(
                model->index(row, std::min(m_keptColumn, model->columnCount() - 1)),
                QItemSelectionModel::NoUpdate);
    }
}

void GridMultiSelection::setMultiBookmark(bool on)
{
    m_multi = on;
    if (grid()) {
        grid()->setSelectionMode(on ? QAbstractItemView::MultiSelection
                                    : QAbstractItemView::SingleSelection);
    }
}

QList<int> GridMultiSelection::selectedRows() const
{
    QList<int> rows;
    if (!grid() || !grid()->selectionModel())
        return rows;
    // The selection model's selectedRows() lists only the rows whose every column is selected.
    for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void GridMultiSelection::ClearGridSelection()
{
    if (grid() && grid()->selectionModel())
        grid()->selectionModel()->clearSelection();
}

void GridMultiSelection::addRows(int from, int to)
{
    auto *model = grid()->model();
    // Negative ends, such as a rowAt() result outside all rows, add nothing.
    if (!model || from < 0 || to < 0)
        return;
    if (from > to)
        std::swap(from, to);
    // Only the upper end is clamped: 3 to 99 in a 10-row model selects rows 3 to 9.
    to = std::min(to, model->rowCount() - 1);
    const QItemSelection rows(model->index(from, 0), model->index(to, model->columnCount() - 1));
    grid()->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void GridMultiSelection::fitColumns()
{
    if (!grid() || !grid()->model())
        return;
    QHeaderView *header = grid()->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (grid()->isColumnHidden(column))
            continue;
        // resizeColumnToContents() weighs the header's text together with the cells.
        grid()->resizeColumnToContents(column);
        // Taking the larger width means this step only ever widens the column beyond what
        // resizeColumnToContents chose.
        header->resizeSection(column, std::max(header->sectionSize(column),
                                               header->sectionSizeHint(column)));
    }
}

bool GridMultiSelection::restoreColumnWidths(const IniFile &ini, const QString &section)
{
    if (!grid())
        return false;
    QHeaderView *header = grid()->horizontalHeader();
    const QStringList widths =
        ini.read(section, QStringLiteral("ColumnWidths"), {}).split(u',', Qt::SkipEmptyParts);
    // A list of another length, e.g. five widths for six columns, is ignored whole and leaves the
    // current widths.
    if (widths.size() != header->count())
        return false;
    for (int column = 0; column < header->count(); ++column) {
        // Widths kept in another language may be too narrow for this one's headers.
        const int width = widths[column].toInt();
        // Zero or unreadable entries (toInt gives 0) leave that column as it is.
        if (width > 0)
            header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
    }
    return true;
}

void GridMultiSelection::saveColumnWidths(IniFile &ini, const QString &section) const
{
    if (!grid())
        return;
    const QHeaderView *header = grid()->horizontalHeader();
    QStringList widths;
    for (int column = 0; column < header->count(); ++column)
        widths << QString::number(header->sectionSize(column));
    // Hidden columns are written too, so the count matches header->count() on restore.
    ini.write(section, QStringLiteral("ColumnWidths"), widths.join(u','));
}

int GridMultiSelection::fullWidth() const
{
    if (!grid())
        return 0;
    const QHeaderView *header = grid()->horizontalHeader();
    const QHeaderView *rowHeaders = grid()->verticalHeader();
    int width = rowHeaders->isHidden() ? 0 : rowHeaders->sizeHint().width();
    for (int column = 0; column < header->count(); ++column) {
        if (!grid()->isColumnHidden(column))
            width += header->sectionSize(column);
    }
    // The frame counts twice, for both sides; the scroll bar's width is added whether or not it is
    // shown.
    return width + 2 * grid()->frameWidth() + grid()->verticalScrollBar()->sizeHint().width();
}

int GridMultiSelection::rowAt(int headerY) const
{
    return grid()->verticalHeader()->logicalIndexAt(headerY);
}

void GridMultiSelection::autoScroll()
{
    QScrollBar *bar = grid()->verticalScrollBar();
    // QScrollBar clamps the value to its range, so at either end the ticks go on without moving.
    bar->setValue(bar->value() + m_scrollDirection);
    const int firstVisible = grid()->rowAt(0);
    const int lastVisible = grid()->rowAt(grid()->viewport()->height() - 1);
    // Downwards, the range ends at the last visible row, or at the model's last row when the
    // viewport reaches below all rows.
    if (m_scrollDirection > 0)
        addRows(m_startRow, lastVisible < 0 ? grid()->model()->rowCount() - 1 : lastVisible);
    else
        addRows(firstVisible, m_startRow);
}

bool GridMultiSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (!grid())
        return false;
    const bool onRowHeaders = watched == grid()->verticalHeader()->viewport();
    const bool onColumnHeaders = watched == grid()->horizontalHeader()->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Set on every press, so Mouseoberheader() reflects only the latest one.
        m_pressOverHeader = onColumnHeaders;
        if (onRowHeaders && m_multi && mouse->button() == Qt::LeftButton) {
            m_startRow = rowAt(mouse->position().toPoint().y());
            if (m_startRow >= 0) {
                m_dragging = true;
                ClearGridSelection();
                addRows(m_startRow, m_startRow);
                grid()->setCurrentIndex(grid()->model()->index(m_startRow, 0));
            }
            // Taken even off any row, so the header does not select on its own.
            return true;
        }
        if (watched == grid()->viewport() && mouse->button() == Qt::LeftButton) {
            const QModelIndex index = grid()->indexAt(mouse->position().toPoint());
            grid()->setFocus(Qt::MouseFocusReason);
            const Qt::KeyboardModifiers modifiers =
                mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
            QItemSelectionModel *selection = grid()->selectionModel();
            if (m_multi && index.isValid() && modifiers == Qt::ShiftModifier) {
                // Shift: the rows from the anchor (the last row clicked or moved to) to this one.
                const int anchor = m_anchor >= 0 ? m_anchor : selection->currentIndex().row();
                ClearGridSelection();
                // m_shiftClick keeps the anchor: click row 2, Shift+click row 6 marks 2..6, then
                // Shift+click row 4 marks 2..4.
                m_shiftClick = true;
                selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                m_shiftClick = false;
                addRows(anchor >= 0 ? anchor : index.row(), index.row());
                return true;
            }
            if (m_multi && index.isValid() && modifiers == Qt::ControlModifier) {
                // Ctrl: this row's mark on or off; the others stay.
                const bool marked = selection->isRowSelected(index.row());
                // Moving the current row lets currentRowChanged make this row the anchor for a
                // later Shift+click.
                selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                selection->select(index, (marked ? QItemSelectionModel::Deselect
                                                 : QItemSelectionModel::Select)
                                             | QItemSelectionModel::Rows);
                return true;
            }
            // A plain click leaves exactly the clicked row selected.
            ClearGridSelection();
            if (index.isValid()) {
                grid()->setCurrentIndex(index);
                addRows(index.row(), index.row());
            }
            // Taking the press keeps the view from applying its own selection; a click outside all
            // rows just clears the marks.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // The view never saw the press (taken above), so it would not know the double click
        // for one: say it here, as the view would.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched != grid()->viewport() || mouse->button() != Qt::LeftButton)
            return false;
        const QModelIndex index = grid()->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            grid()->setCurrentIndex(index); // the row double-clicked is the one meant
            emit grid()->doubleClicked(index);
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging || !onRowHeaders)
            return false;
        const int y = static_cast<QMouseEvent *>(event)->position().toPoint().y();
        const int height = grid()->verticalHeader()->viewport()->height();
        // -1 above the header, 1 below it, 0 inside: y = -5 scrolls up, and y equal to height
        // scrolls down.
        m_scrollDirection = y < 0 ? -1 : y >= height ? 1 : 0;
        if (m_scrollDirection != 0) {
            if (!m_autoScroll.isActive())
                m_autoScroll.start();
        } else {
            m_autoScroll.stop();
            addRows(m_startRow, rowAt(y)); // rows are only added while dragging
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_autoScroll.stop();
        m_dragging = false;
        // Only a release over the row headers is consumed, matching the press taken there.
        return onRowHeaders;
    case QEvent::FocusOut:
        // The drag flag stays set until the next release.
        m_autoScroll.stop();
        return false;
    case QEvent::KeyPress: {
        if (watched != m_grid.data() || !m_multi)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool navigation = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down
                                || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (!navigation)
            return false;
        // A plain key drops all marks; currentRowChanged then finds none and marks the new current
        // row.
        if (key->modifiers() == Qt::NoModifier)
            ClearGridSelection();
        else if (key->modifiers() == Qt::ShiftModifier)
            m_extendFrom = grid()->currentIndex().row(); // completed in currentRowChanged
        // The view still performs the move itself, which fires currentRowChanged.
        return false;
    }
    default:
        return false;
    }
}
