#pragma once

#include "database/RecordsetFilter.h"
#include "database/SqlDialect.h"

#include <QList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class RecordsetData;

// The rows one view of a long list shows, as the database filters, orders and counts them.
//
// The count comes from the database; rows are read when a position is asked for, a page at a
// time, from the nearest row already read (keyset paging: "the next rows after this one"),
// or from the end for the last pages. Only a bounded number of rows is kept, around the
// positions last asked for, so memory does not grow with the list.
//
// The order is the sort's fields, then the select's own ORDER BY, then the rows' keys, so
// that it is total and a page continues exactly where the last one ended. Rows added through
// the view follow the database's rows, as a list held in memory shows them, until the view is
// rebuilt.
class RecordsetPages
{
public:
    // sortKeys: field index and descending, as Recordset::setSort read them.
    // count: the rows the database has for the filter, when known (the same filter in
    // another order); counted otherwise.
    RecordsetPages(RecordsetData &data, std::shared_ptr<const RecordsetFilter> filter,
                   const std::vector<std::pair<int, bool>> &sortKeys,
                   std::optional<int> count = std::nullopt);

    // The database's rows for the filter, for a view of them in another order; nothing when
    // rows were added through this view, which another order may or may not show.
    std::optional<int> countKept() const
    {
        return m_appended.empty() ? std::optional<int>(m_databaseCount) : std::nullopt;
    }

    int count() const { return m_databaseCount + int(m_appended.size()); }
    // Whether reading found the list shorter than counted since this was last asked.
    bool shrank() { return std::exchange(m_shrank, false); }
    // The row slot at position, read when needed; -1 when the database no longer has it.
    int slotAt(int position);
    // The position of a row slot among the rows read so far; -1 when it is not among them.
    int positionOf(int slot) const;
    // The position of the row whose first key is key, read from the database when needed; -1
    // when the view does not show it.
    int positionOfKey(qint64 key);
    // The same for several keys at once.
    QList<int> positionsOfKeys(const QList<int> &keys);
    void append(int slot);
    // A row removed from the list: positions after it move up. Returns the position it had,
    // or -1 when it was not known (the rows read so far are then forgotten).
    int remove(int slot, bool wasShown);
    // The rowSlots this view holds, so that the shared rows keep them.
    void collectSlots(std::vector<int> &rowSlots) const;

private:
    struct Segment
    {
        std::vector<int> rowSlots;
        std::vector<QVariantList> orderValues;
    };
    struct Anchor
    {
        int position = -1;
        const QVariantList *values = nullptr; // nothing: the start or the end of the list
    };

    void buildOrder(const std::vector<std::pair<int, bool>> &sortKeys);
    void fetch(int position);
    std::vector<std::pair<int, QVariantList>> read(const Anchor &anchor, bool forward, int skip,
                                                   int limit);
    void keep(int position, std::vector<std::pair<int, QVariantList>> rows);
    void limitMemory(int position);
    // The condition "comes after (or before) the row with these order values". Leaves out the
    // rows whose first order value is null where they lie beyond a value, so that an index
    // serves the range; callers ask for those apart.
    QString beyond(const QVariantList &values, bool after,
                   std::vector<RecordsetFilter::SqlParameter> &parameters) const;
    // " WHERE ..." for the rows the view shows, and extra when given; empty for all rows.
    QString condition(std::vector<RecordsetFilter::SqlParameter> &parameters,
                      const QString &extra = {},
                      const std::vector<RecordsetFilter::SqlParameter> &extraParameters = {}) const;
    // " ORDER BY ..." of the view's order, or of its reverse.
    QString orderBy(bool forward) const;
    // The rows the view shows that also meet extra.
    // The rows without a first order value, under an order led by a joined table's column.
    int nullRows();
    // from: the list's own FROM when empty.
    int countRows(const QString &extra,
                  const std::vector<RecordsetFilter::SqlParameter> &extraParameters,
                  const QString &from = {}) const;
    QString countStatement(std::vector<RecordsetFilter::SqlParameter> &parameters) const;

    RecordsetData &m_data;
    std::shared_ptr<const RecordsetFilter> m_filter;
    struct OrderTerm
    {
        QString expression;
        bool descending = false;
        bool text = false; // compared ignoring case
        SqlEngine engine = SqlEngine::Sqlite;
        bool mayBeNull = true; // a key is never null

        // The expression as the order compares it, and the mark of a value compared with it.
        QString compared() const
        {
            return text ? SqlDialect::caseless(expression, engine) : expression;
        }
        QString valueMark() const
        {
            return text ? SqlDialect::caselessValue(engine) : QStringLiteral("?");
        }
    };
    std::vector<OrderTerm> m_order;
    int m_databaseCount = 0;
    int m_pageRows = 0; // of the last page read forward
    // Ordered first by a column of the joined table: the inner join's FROM, for the rows that
    // have a value there, and the number of rows that have none, once counted (nullRows()).
    QString m_innerFrom;
    std::optional<int> m_nullRows;
    bool m_shrank = false;
    std::map<int, Segment> m_segments; // by the position of their first row
    std::vector<int> m_appended;
};
