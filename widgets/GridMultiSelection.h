#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <QTimer>

class IniFile;

// Gives a grid of tests or master data its multi-row selection: Shift with the arrow and page
// keys extends it, a drag over the row headers adds every row passed over (scrolling on its
// own past the top or bottom edge), a plain click leaves only the clicked row selected, Shift+click
// marks the rows from the last row clicked or moved to, Ctrl+click turns one row's mark on or off.
// While nothing is marked, the current row is.
// Also tells its window whether the last mouse press was over the column header. The marks and
// the current row are kept by the rows' bookmarks while the list is requeried, filtered or
// sorted anew, so they stay with their tests wherever these now stand.
class GridMultiSelection : public QObject
{
    Q_OBJECT
public:
    explicit GridMultiSelection(QObject *parent = nullptr);

    // Attach after the grid has its model: the selection model is watched.
    void setGrid(QTableView *table);
    void setMultiBookmark(bool on);  // MultiBookmark
    bool Mouseoberheader() const { return m_pressOverHeader; }

    // The selected rows in the order they were selected (the bookmarks of the selection).
    QList<int> selectedRows() const;
    void ClearGridSelection();

    // Column widths: on first open each shown column fits its header and its content; the
    // widths the user leaves are kept as "ColumnWidths" in the window's INI section and come
    // back next time (when the grid still has as many columns).
    void fitColumns();
    // False (nothing changed) when the section keeps no widths for this grid.
    bool restoreColumnWidths(const IniFile &ini, const QString &section);
    void saveColumnWidths(IniFile &ini, const QString &section) const;
    // The width that shows every column whole: row headers, columns, frame and scroll bar.
    int fullWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRows(int from, int to);
    void markCurrentRow();
    void watchModel();
    void rememberMarks();
    void restoreMarks();
    void autoScroll();
    int rowAt(int headerY) const;

    // The grid while it is whole; nothing once its destruction has begun, when its parts still
    // send events but it is no table view any more.
    QTableView *grid() const { return qobject_cast<QTableView *>(m_grid.data()); }
    QPointer<QWidget> m_grid;
    bool m_multi = false;
    bool m_pressOverHeader = false;
    bool m_dragging = false;
    int m_startRow = -1;
    int m_scrollDirection = 0;
    int m_extendFrom = -1;
    int m_anchor = -1;         // where a Shift+click extends from
    bool m_shiftClick = false; // while a Shift+click moves the current row
    QTimer m_autoScroll;
    // While the list is rebuilt: the bookmarks of the marked rows and of the current one, and
    // which of them are marks and which is current (indexes into the bookmarks; -1: none).
    QList<int> m_keptBookmarks;
    QList<int> m_keptMarks;
    int m_keptCurrent = -1;
    int m_keptColumn = 0;
    QMetaObject::Connection m_aboutToReset;
    QMetaObject::Connection m_reset;
};
