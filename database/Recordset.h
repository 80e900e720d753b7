#pragma once

#include "database/RecordsetField.h"

#include <QLocale>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class Database;
class RecordsetData;
class RecordsetFilter;
class RecordsetPages;

enum class LockType { ReadOnly, Optimistic, BatchOptimistic };

// The rows of a select text, held in memory, as the windows work with them.
//
// Fields are addressed by name (the select list's aliases, that is the localised captions) or
// by position. A filter text (see RecordsetFilter) and a sort text ("[name] ASC, [other] DESC")
// choose and order the rows this recordset shows. Clones share the rows but have their own
// filter, order and position; a requery rereads the rows for the recordset and all its clones.
//
// A plain select of table columns (no grouping) that writes rows back at once is a long list:
// the database filters, orders and counts it, and rows are read a page at a time as positions
// are asked for (RecordsetPages), so opening, filtering and sorting cost the same for a
// hundred rows as for a million. Its bookmarks are the rows' keys. Other lists (grouped
// selects, batch changes, rows held in memory) are read whole and filtered and sorted here.
//
// Changes: setValue() edits the current row, addNew() starts a new one, update() ends the edit.
// With LockType::Optimistic update() and deleteCurrent() write to the database at once; with
// BatchOptimistic they wait for updateBatch(). Rows are written back by the key of each table
// the select list reads plain columns from, on the connection the recordset was opened on, so
// inside whatever transaction the caller has begun there. Moving away from an edited row
// updates it first.
//
// Long texts (memo columns) are read when a row needs them, not with the list. Failures throw
// RuntimeErrorException (numbers in DatabaseError.h): 3001 for a filter or sort text that does
// not parse, 3021 without a current row, 3027 for a read-only field, 3197 when the row changed
// in the database since it was read.
class Recordset : public QObject
{
    Q_OBJECT
public:
    Recordset(Database &database, const QString &selectText, LockType lockType);
    // Rows held in memory only; changes stay in memory.
    Recordset(const QList<RecordsetField> &fields, const QList<QVariantList> &rows);
    ~Recordset() override;

    // A clone starts without filter and order, on its first row.
    std::unique_ptr<Recordset> clone();
    // A clone that shows the rows this recordset shows, in its order (the same filter and
    // sort, however the filter's dates were read), on its first row.
    std::unique_ptr<Recordset> cloneView();
    void requery();
    void close();
    bool isOpen() const { return m_data != nullptr; }
    LockType lockType() const;
    const QString &selectText() const;

    int fieldCount() const;
    const RecordsetField &field(int index) const;
    QString fieldName(int index) const { return field(index).name; }
    // -1 when there is no field of that name (names compare ignoring case).
    int fieldIndex(const QString &name) const;

    int recordCount() const;
    int position() const { return m_position; } // -1 before the first row, count after the last
    bool bof() const { return m_position < 0 || recordCount() == 0; }
    bool eof() const { return m_position >= recordCount() || recordCount() == 0; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int position);
    // A bookmark names a row for as long as the rows are not requeried; a long list's
    // bookmark is the row's key and names it for good.
    int bookmark() const;
    void setBookmark(int bookmark);
    // The bookmark of the row at a position, without moving there.
    int bookmarkAt(int position) const;
    // Where the rows of these bookmarks stand now; -1 for a row the list does not show.
    QList<int> positionsOf(const QList<int> &bookmarks) const;

    // The key (row id) of the current row in table, as the list was read; 0 when the list
    // reads no plain column of that table or the row has none.
    qint64 rowKey(const QString &table) const;

    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    QVariant valueAt(int position, int field) const;
    void setValue(int field, const QVariant &value);
    void setValue(const QString &field, const QVariant &value);

    void setFilter(const QString &filter, const QLocale &locale = QLocale());
    const QString &filter() const { return m_filterText; }
    void setSort(const QString &sort);
    const QString &sort() const { return m_sortText; }

    void addNew();
    void update();
    void cancelUpdate();
    bool isEditing() const;
    void deleteCurrent();
    void updateBatch();
    void cancelBatch();

signals:
    // The rows shown or their order are about to change as a whole (a filter, a sort, a
    // requery): positions still name the rows they named.
    void aboutToReset();
    // The rows shown, their order or their contents changed as a whole.
    void reset();
    void rowChanged(int position);

private:
    friend class RecordsetData;
    explicit Recordset(std::shared_ptr<RecordsetData> data);
    void attach();
    // orderOnly: the same rows in another order, so a long list keeps its count.
    void rebuildView(bool orderOnly = false);
    void rebuildAndReset(bool orderOnly = false);
    bool sortByPreparedKeys();
    void rowRemoved(int row);
    void finishEditBeforeMove();
    int currentRow() const;
    // The row slot at a position shown; -1 when there is none.
    int slotAt(int position) const;
    void collectSlots(std::vector<int> &rowSlots) const;
    int requireField(const QString &name) const;
    RecordsetData &data() const;

    std::shared_ptr<RecordsetData> m_data;
    std::vector<int> m_view;                 // lists read whole: the slots shown, in order
    std::unique_ptr<RecordsetPages> m_pages; // long lists
    int m_position = -1;
    QString m_filterText;
    std::shared_ptr<RecordsetFilter> m_filter;
    QString m_sortText;
    std::vector<std::pair<int, bool>> m_sortKeys; // field, descending
};
