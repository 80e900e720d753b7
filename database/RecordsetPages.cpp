#include "database/RecordsetPages.h"

#include "database/RecordsetData.h"
#include "database/Database.h"
#include "database/ListQuery.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Rows read at once: a few screens of a grid.
constexpr int pageRows = 128;
// Rows a view keeps around the positions last asked for.
constexpr int keptRows = 1024;

using Parameters = std::vector<RecordsetFilter::SqlParameter>;

// "FROM A LEFT JOIN B ON A.x = B.y": the tests joined with their customers.
struct LeftJoin
{
    QString left, right, leftColumn, rightColumn;
};

std::optional<LeftJoin> leftJoinOf(const QString &from)
{
    static const QRegularExpression leftJoin(
        QStringLiteral("^FROM\\s+(\\w+)\\s+LEFT\\s+JOIN\\s+(\\w+)\\s+ON\\s+(\\w+)\\.(\\w+)\\s*=\\s*"
                       "(\\w+)\\.(\\w+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto join = leftJoin.match(from.trimmed());
    if (!join.hasMatch() || join.captured(3) != join.captured(1)
        || join.captured(5) != join.captured(2))
        return std::nullopt;
    return LeftJoin{join.captured(1), join.captured(2), join.captured(4), join.captured(6)};
}

} // namespace

RecordsetPages::RecordsetPages(RecordsetData &data, std::shared_ptr<const RecordsetFilter> filter,
                               const std::vector<std::pair<int, bool>> &sortKeys,
                               std::optional<int> count)
    : m_data(data)
    , m_filter(std::move(filter))
{
    buildOrder(sortKeys);
    if (count) {
        m_databaseCount = *count;
    } else {
        Parameters parameters;
        const QString statement = countStatement(parameters);
        ListQuery counted(*m_data.database, statement, parameters);
        m_databaseCount = counted.next() ? int(counted.integer(0)) : 0;
    }
    // Ordered by a column of the joined table (a customer column), the rows that have a value
    // there are the inner join's, which the joined table's index gives in order: read from
    // it, the first screen does not wait for the whole list to be ordered. The rows without
    // one (tests of no customer) come first going up; they are counted, and read through the
    // outer join only when there are any.
    const std::optional<LeftJoin> join = leftJoinOf(m_data.paging->from);
    if (join && !sortKeys.empty()
        && m_order.front().expression.startsWith(join->right + u'.', Qt::CaseInsensitive)) {
        const QString on = QStringLiteral(" ON %1.%2 = %3.%4")
                               .arg(join->left, join->leftColumn, join->right, join->rightColumn);
        // SQLite keeps the order of a CROSS JOIN's tables, so the joined table leads; the
        // server's planner chooses by itself.
        m_innerFrom = m_data.database->engine() == SqlEngine::Postgres
                          ? QStringLiteral("FROM ") + join->left + QStringLiteral(" JOIN ")
                                + join->right + on
                          : QStringLiteral("FROM ") + join->right + QStringLiteral(" CROSS JOIN ")
                                + join->left + on;
    }
}

int RecordsetPages::nullRows()
{
    // Counted when first needed: a descending order shows its first screen without them.
    if (!m_nullRows) {
        m_nullRows = m_databaseCount
                     - countRows(m_order.front().expression + QStringLiteral(" IS NOT NULL"), {},
                                 m_innerFrom);
    }
    return *m_nullRows;
}

// The tests joined with their customers: counting the join would look up the customer of
// every test. When the condition reads no column of the joined table, the count is the
// tests' own count plus one for every further row that a customer number listed more than
// once adds, which the indexes answer.
QString RecordsetPages::countStatement(Parameters &parameters) const
{
    const RecordsetData::Paging &paging = *m_data.paging;
    const std::optional<LeftJoin> join = leftJoinOf(paging.from);
    bool readsJoined = !join || paging.where.contains(join->right + u'.', Qt::CaseInsensitive);
    if (m_filter && !readsJoined) {
        for (int field : m_filter->fieldsUsed()) {
            if (!paging.fieldSql.at(field).startsWith(join->left + u'.'))
                readsJoined = true;
        }
    }
    const QString where = condition(parameters);
    if (readsJoined)
        return QStringLiteral("SELECT count(*) ") + paging.from + where;
    const Parameters once = parameters;
    parameters.insert(parameters.end(), once.begin(), once.end());
    return QStringLiteral("SELECT (SELECT count(*) FROM %1%2) + (SELECT coalesce(sum(d.extra), 0) "
                          "FROM (SELECT %3.%4 AS number, count(*) - 1 AS extra FROM %3 GROUP BY "
                          "%3.%4 HAVING count(*) > 1) AS d JOIN %1 ON %1.%5 = d.number%2)")
        .arg(join->left, where, join->right, join->rightColumn, join->leftColumn);
}

void RecordsetPages::buildOrder(const std::vector<std::pair<int, bool>> &sortKeys)
{
    using Type = RecordsetField::Type;
    const RecordsetData::Paging &paging = *m_data.paging;
    const SqlEngine engine = m_data.database->engine();
    for (const auto &[field, descending] : sortKeys) {
        const Type type = m_data.fields.at(field).type;
        m_order.push_back({paging.fieldSql.at(field), descending,
                           type == Type::Text || type == Type::Memo || type == Type::Variant,
                           engine});
    }
    // Rows of equal sort values keep the list's own order, turned round under a descending
    // sort, so that one index scan in either direction gives the whole order.
    const bool turned = !sortKeys.empty() && sortKeys.front().second;
    for (const auto &[expression, descending] : paging.order)
        m_order.push_back({expression, descending != turned, false, engine});
    for (const QString &key : paging.keyColumns)
        m_order.push_back({key, turned, false, engine, false});
}

QString RecordsetPages::condition(Parameters &parameters, const QString &extra,
                                  const Parameters &extraParameters) const
{
    QStringList terms;
    const RecordsetData::Paging &paging = *m_data.paging;
    if (!paging.where.isEmpty())
        terms << u'(' + paging.where + u')';
    if (m_filter) {
        RecordsetFilter::SqlCondition filter = m_filter->sql(paging.fieldSql,
                                                             m_data.database->engine());
        terms << filter.text;
        parameters.insert(parameters.end(), filter.parameters.begin(), filter.parameters.end());
    }
    QStringList appended;
    for (int slot : m_appended) {
        const qint64 key = m_data.rows.at(size_t(slot)).keys.value(0);
        if (key != 0) {
            appended << QStringLiteral("?");
            parameters.push_back({key, nullptr});
        }
    }
    if (!appended.isEmpty()) {
        terms << paging.keyColumns.first() + QStringLiteral(" NOT IN (")
                     + appended.join(QStringLiteral(", ")) + u')';
    }
    if (!extra.isEmpty()) {
        terms << extra;
        parameters.insert(parameters.end(), extraParameters.begin(), extraParameters.end());
    }
    return terms.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString RecordsetPages::beyond(const QVariantList &values, bool after, Parameters &parameters) const
{
    // Later in the scan: greater where the scan runs up an ascending term, else smaller.
    // SQLite orders null first, so it comes before every value going up.
    const auto term = [&](int i) { return m_order.at(size_t(i)).compared(); };
    const auto mark = [&](int i) { return m_order.at(size_t(i)).valueMark(); };
    QStringList alternatives;
    Parameters alternativeParameters;
    QString equalSoFar;
    for (int i = 0; i < int(m_order.size()); ++i) {
        const OrderTerm &t = m_order.at(size_t(i));
        const QVariant &value = values.at(i);
        const bool up = after != t.descending;
        QString step;
        if (value.isNull())
            step = up ? t.expression + QStringLiteral(" IS NOT NULL") : QString();
        else if (up)
            step = term(i) + QStringLiteral(" > ") + mark(i);
        else if (i == 0)
            step = term(i) + QStringLiteral(" < ") + mark(i); // read() asks for the nulls apart
        else
            step = u'(' + term(i) + QStringLiteral(" < ") + mark(i) + QStringLiteral(" OR ")
                   + t.expression + QStringLiteral(" IS NULL)");
        if (!step.isEmpty()) {
            alternatives << u'(' + equalSoFar + step + u')';
            for (int j = 0; j < i; ++j) {
                if (!values.at(j).isNull())
                    alternativeParameters.push_back({values.at(j), nullptr});
            }
            if (!value.isNull())
                alternativeParameters.push_back({value, nullptr});
        }
        equalSoFar += value.isNull()
                          ? t.expression + QStringLiteral(" IS NULL AND ")
                          : term(i) + QStringLiteral(" = ") + mark(i) + QStringLiteral(" AND ");
    }
    if (alternatives.isEmpty())
        return SqlDialect::never();
    // The first term also bounds the scan as a range, so that an index on it serves it.
    QString range;
    if (!values.front().isNull() && after != m_order.front().descending) {
        range = term(0) + QStringLiteral(" >= ") + mark(0) + QStringLiteral(" AND ");
        parameters.push_back({values.front(), nullptr});
    } else if (!values.front().isNull()) {
        range = term(0) + QStringLiteral(" <= ") + mark(0) + QStringLiteral(" AND ");
        parameters.push_back({values.front(), nullptr});
    }
    parameters.insert(parameters.end(), alternativeParameters.begin(), alternativeParameters.end());
    return u'(' + range + u'(' + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral("))");
}

QString RecordsetPages::orderBy(bool forward) const
{
    QStringList terms;
    for (const OrderTerm &t : m_order)
        terms << t.compared()
                     + SqlDialect::direction(forward != t.descending, t.engine, t.mayBeNull);
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

int RecordsetPages::countRows(const QString &extra, const Parameters &extraParameters,
                              const QString &from) const
{
    Parameters parameters;
    const QString where = condition(parameters, extra, extraParameters);
    ListQuery count(*m_data.database,
                    QStringLiteral("SELECT count(*) ") + (from.isEmpty() ? m_data.paging->from : from)
                        + where,
                    parameters);
    return count.next() ? int(count.integer(0)) : 0;
}

std::vector<std::pair<int, QVariantList>> RecordsetPages::read(const Anchor &anchor, bool forward,
                                                               int skip, int limit)
{
    const RecordsetData::Paging &paging = *m_data.paging;
    QStringList columns;
    for (int i = 0; i < m_data.fields.size(); ++i)
        columns << (m_data.fields.at(i).lazy ? QStringLiteral("NULL") : paging.fieldSql.at(i));
    columns << paging.keyColumns;
    for (const OrderTerm &t : m_order)
        columns << t.expression;
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + u' ';
    const QString order = orderBy(forward);
    const int orderColumn = int(m_data.fields.size() + paging.keyColumns.size());
    std::vector<std::pair<int, QVariantList>> rows;
    const auto run = [&](const QString &extra, const Parameters &extraParameters, int runSkip,
                         int runLimit, const QString &from = QString()) {
        Parameters parameters;
        const QString where = condition(parameters, extra, extraParameters);
        parameters.push_back({runLimit, nullptr});
        parameters.push_back({runSkip, nullptr});
        ListQuery query(*m_data.database,
                        select + (from.isEmpty() ? paging.from : from) + where + order
                            + QStringLiteral(" LIMIT ? OFFSET ?"),
                        parameters);
        while (query.next()) {
            QVariantList values;
            for (int i = 0; i < int(m_order.size()); ++i)
                values << query.value(orderColumn + i);
            rows.emplace_back(m_data.storeRow(query), std::move(values));
        }
    };
    const bool nullsLater = anchor.values && !anchor.values->front().isNull()
                            && forward == m_order.front().descending;
    if (!m_innerFrom.isEmpty()) {
        // Two parts in the order of the scan: the rows without a first order value, which come
        // first going up, and those with one, read through the inner join.
        const QString first = m_order.front().expression;
        const bool up = forward != m_order.front().descending;
        const bool nullAnchor = anchor.values && anchor.values->front().isNull();
        struct Part
        {
            QString extra;
            Parameters parameters;
            bool inner = false;
            bool empty = false;
        };
        Part nulls, others{QString(), {}, true, false};
        if (!anchor.values) {
            nulls.extra = first + QStringLiteral(" IS NULL");
            others.extra = first + QStringLiteral(" IS NOT NULL");
        } else if (nullAnchor) {
            nulls.extra = u'(' + beyond(*anchor.values, forward, nulls.parameters)
                          + QStringLiteral(" AND ") + first + QStringLiteral(" IS NULL)");
            // Every row with a value comes after a row without one going up, none going down.
            others.extra = first + QStringLiteral(" IS NOT NULL");
            others.empty = !up;
        } else {
            others.extra = beyond(*anchor.values, forward, others.parameters);
            nulls.extra = first + QStringLiteral(" IS NULL");
            nulls.empty = up; // the rows without a value lie behind the anchor
        }
        const Part &firstPart = up ? nulls : others;
        const Part &secondPart = up ? others : nulls;
        const auto fromOf = [&](const Part &part) { return part.inner ? m_innerFrom : QString(); };
        const auto isEmpty = [&](const Part &part) {
            return part.empty || (&part == &nulls && nullRows() == 0);
        };
        if (!isEmpty(firstPart))
            run(firstPart.extra, firstPart.parameters, skip, limit, fromOf(firstPart));
        if (int(rows.size()) < limit && !isEmpty(secondPart)) {
            int passed = skip + int(rows.size());
            if (rows.empty() && skip > 0) {
                passed = isEmpty(firstPart) ? 0
                         : &firstPart == &nulls && !anchor.values
                             ? nullRows()
                             : countRows(firstPart.extra, firstPart.parameters, fromOf(firstPart));
            }
            run(secondPart.extra, secondPart.parameters, std::max(0, skip - passed),
                limit - int(rows.size()), fromOf(secondPart));
        }
    } else if (!anchor.values) {
        run(QString(), {}, skip, limit);
    } else if (!nullsLater) {
        Parameters beyondParameters;
        run(beyond(*anchor.values, forward, beyondParameters), beyondParameters, skip, limit);
    } else {
        // Rows whose first order value is null come after all others here. Asked for apart,
        // so that an index serves the range of the others.
        Parameters beyondParameters;
        const QString others = beyond(*anchor.values, forward, beyondParameters);
        run(others, beyondParameters, skip, limit);
        if (int(rows.size()) < limit) {
            int passed = skip + int(rows.size());
            if (rows.empty() && skip > 0)
                passed = countRows(others, beyondParameters);
            run(m_order.front().expression + QStringLiteral(" IS NULL"), {},
                std::max(0, skip - passed), limit - int(rows.size()));
        }
    }
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

void RecordsetPages::keep(int position, std::vector<std::pair<int, QVariantList>> rows)
{
    if (rows.empty())
        return;
    Segment segment;
    for (auto &[slot, values] : rows) {
        segment.rowSlots.push_back(slot);
        segment.orderValues.push_back(std::move(values));
    }
    auto inserted = m_segments.insert_or_assign(position, std::move(segment)).first;
    // Joins neighbours that now touch, so that reading on continues from their ends.
    const auto joinNext = [this](std::map<int, Segment>::iterator first) {
        const auto next = std::next(first);
        if (next == m_segments.end()
            || first->first + int(first->second.rowSlots.size()) != next->first)
            return false;
        Segment &into = first->second;
        into.rowSlots.insert(into.rowSlots.end(), next->second.rowSlots.begin(),
                             next->second.rowSlots.end());
        into.orderValues.insert(into.orderValues.end(),
                                std::make_move_iterator(next->second.orderValues.begin()),
                                std::make_move_iterator(next->second.orderValues.end()));
        m_segments.erase(next);
        return true;
    };
    if (inserted != m_segments.begin() && joinNext(std::prev(inserted)))
        inserted = std::prev(m_segments.upper_bound(position));
    joinNext(inserted);
}

void RecordsetPages::limitMemory(int position)
{
    const auto kept = [this] {
        int total = 0;
        for (const auto &[start, segment] : m_segments)
            total += int(segment.rowSlots.size());
        return total;
    };
    while (kept() > keptRows && m_segments.size() > 1) {
        // The segment farthest from the position goes first.
        auto farthest = m_segments.begin();
        int distance = -1;
        for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
            const int end = it->first + int(it->second.rowSlots.size());
            const int d = position < it->first ? it->first - position
                          : position >= end    ? position - end + 1
                                               : 0;
            if (d > distance) {
                distance = d;
                farthest = it;
            }
        }
        m_segments.erase(farthest);
    }
    if (m_segments.size() != 1 || kept() <= keptRows)
        return;
    // One long run, as a list read from start to end leaves: keep the rows around position.
    auto only = m_segments.begin();
    const int start = only->first;
    Segment segment = std::move(only->second);
    m_segments.clear();
    const int first = std::clamp(position - keptRows / 2 - start, 0,
                                 int(segment.rowSlots.size()) - keptRows);
    Segment rest;
    rest.rowSlots.assign(segment.rowSlots.begin() + first,
                         segment.rowSlots.begin() + first + keptRows);
    rest.orderValues.assign(
        std::make_move_iterator(segment.orderValues.begin() + first),
        std::make_move_iterator(segment.orderValues.begin() + first + keptRows));
    m_segments.emplace(start + first, std::move(rest));
}

void RecordsetPages::fetch(int position)
{
    // The nearest rows already read below and above the position, or the list's ends.
    auto above = m_segments.upper_bound(position);
    Anchor below;
    int belowEnd = 0;
    if (above != m_segments.begin()) {
        const auto &[start, segment] = *std::prev(above);
        belowEnd = start + int(segment.rowSlots.size());
        below = {belowEnd - 1, &segment.orderValues.back()};
    }
    Anchor upper{m_databaseCount, nullptr};
    if (above != m_segments.end())
        upper = {above->first, &above->second.orderValues.front()};
    const int fromBelow = position - belowEnd;
    const int fromAbove = upper.position - 1 - position;
    // A list read on from the rows already read, down (an export, a print) or up (a grid
    // scrolled back), gets longer pages, up to half the rows a view keeps, so that it takes
    // fewer statements.
    const bool onward = fromBelow <= fromAbove ? below.values && fromBelow < pageRows
                                               : upper.values && fromAbove < pageRows;
    m_pageRows = onward ? std::min(std::max(m_pageRows, pageRows) * 2, keptRows / 2) : pageRows;
    if (fromBelow <= fromAbove) {
        const int limit = std::min(m_pageRows, upper.position - position);
        auto rows = read(below, true, fromBelow, limit);
        // Read up to the end of the list: another program deleted tests since it was counted,
        // so it ends where the rows do.
        if (!upper.values && int(rows.size()) < limit) {
            m_databaseCount = position + int(rows.size());
            m_shrank = true;
        }
        keep(position, std::move(rows));
    } else {
        const int first = std::max(position - m_pageRows + 1, belowEnd);
        auto rows = read(upper, false, fromAbove, position - first + 1);
        const int count = int(rows.size());
        keep(position - count + 1, std::move(rows));
    }
    limitMemory(position);
    m_data.releaseUnused();
}

int RecordsetPages::slotAt(int position)
{
    if (position < 0 || position >= count())
        return -1;
    if (position >= m_databaseCount)
        return m_appended.at(size_t(position - m_databaseCount));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = m_segments.upper_bound(position);
        if (it != m_segments.begin()) {
            --it;
            const int offset = position - it->first;
            if (offset < int(it->second.rowSlots.size()))
                return it->second.rowSlots.at(size_t(offset));
        }
        if (attempt == 0)
            fetch(position);
    }
    return -1;
}

int RecordsetPages::positionOf(int slot) const
{
    for (const auto &[start, segment] : m_segments) {
        const auto it = std::find(segment.rowSlots.begin(), segment.rowSlots.end(), slot);
        if (it != segment.rowSlots.end())
            return start + int(it - segment.rowSlots.begin());
    }
    const auto it = std::find(m_appended.begin(), m_appended.end(), slot);
    return it == m_appended.end() ? -1 : m_databaseCount + int(it - m_appended.begin());
}

int RecordsetPages::positionOfKey(qint64 key)
{
    for (const auto &[start, segment] : m_segments) {
        for (size_t i = 0; i < segment.rowSlots.size(); ++i) {
            if (m_data.rows.at(size_t(segment.rowSlots.at(i))).keys.value(0) == key)
                return start + int(i);
        }
    }
    for (size_t i = 0; i < m_appended.size(); ++i) {
        if (m_data.rows.at(size_t(m_appended.at(i))).keys.value(0) == key)
            return m_databaseCount + int(i);
    }
    // Where the row stands in the order: how many rows come before it.
    const RecordsetData::Paging &paging = *m_data.paging;
    QStringList columns;
    for (const OrderTerm &t : m_order)
        columns << t.expression;
    Parameters parameters;
    const QString where = condition(parameters, paging.keyColumns.first() + QStringLiteral(" = ?"),
                                    {{key, nullptr}});
    QVariantList values;
    {
        ListQuery row(*m_data.database,
                      QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + u' '
                          + paging.from + where + QStringLiteral(" LIMIT 1"),
                      parameters);
        if (!row.next())
            return -1;
        for (int i = 0; i < columns.size(); ++i)
            values << row.value(i);
    }
    Parameters beyondParameters;
    // Before a row with a first order value come only rows with one, and going up all those
    // without.
    const bool valued = !values.front().isNull();
    int position = countRows(beyond(values, false, beyondParameters), beyondParameters,
                             valued ? m_innerFrom : QString());
    if (valued && !m_order.front().descending) {
        position += !m_innerFrom.isEmpty()
                        ? nullRows()
                        : countRows(m_order.front().expression + QStringLiteral(" IS NULL"), {});
    }
    if (position < 0 || slotAt(position) < 0)
        return -1;
    return m_data.rows.at(size_t(slotAt(position))).keys.value(0) == key ? position : -1;
}

QList<int> RecordsetPages::positionsOfKeys(const QList<int> &keys)
{
    QHash<qint64, int> known;
    for (const auto &[start, segment] : m_segments) {
        for (size_t i = 0; i < segment.rowSlots.size(); ++i)
            known.insert(m_data.rows.at(size_t(segment.rowSlots.at(i))).keys.value(0),
                         start + int(i));
    }
    for (size_t i = 0; i < m_appended.size(); ++i)
        known.insert(m_data.rows.at(size_t(m_appended.at(i))).keys.value(0),
                     m_databaseCount + int(i));
    QList<int> missing;
    for (int key : keys) {
        if (!known.contains(key))
            missing << key;
    }
    // A few rows are found one by one; many at once by numbering the whole list.
    constexpr int oneByOne = 8;
    if (missing.size() > oneByOne) {
        const RecordsetData::Paging &paging = *m_data.paging;
        QStringList marks;
        Parameters parameters;
        const QString where = condition(parameters);
        for (int key : std::as_const(missing)) {
            marks << QStringLiteral("?");
            parameters.push_back({key, nullptr});
        }
        ListQuery numbered(
            *m_data.database,
            QStringLiteral("SELECT number.key, number.position FROM (SELECT ")
                + paging.keyColumns.first() + QStringLiteral(" AS key, row_number() OVER (")
                + orderBy(true).trimmed() + QStringLiteral(") - 1 AS position ") + paging.from
                + where + QStringLiteral(") AS number WHERE number.key IN (")
                + marks.join(QStringLiteral(", ")) + u')',
            parameters);
        while (numbered.next()) {
            const int key = int(numbered.integer(0));
            if (!known.contains(key))
                known.insert(key, int(numbered.integer(1)));
        }
    } else {
        for (int key : std::as_const(missing))
            known.insert(key, positionOfKey(key));
    }
    QList<int> positions;
    for (int key : keys)
        positions << known.value(key, -1);
    return positions;
}

void RecordsetPages::append(int slot)
{
    m_appended.push_back(slot);
}

int RecordsetPages::remove(int slot, bool wasShown)
{
    const auto appended = std::find(m_appended.begin(), m_appended.end(), slot);
    if (appended != m_appended.end()) {
        const int position = m_databaseCount + int(appended - m_appended.begin());
        m_appended.erase(appended);
        return position;
    }
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        Segment &segment = it->second;
        const auto found = std::find(segment.rowSlots.begin(), segment.rowSlots.end(), slot);
        if (found == segment.rowSlots.end())
            continue;
        const int index = int(found - segment.rowSlots.begin());
        const int position = it->first + index;
        if (m_nullRows > 0 && segment.orderValues.at(size_t(index)).front().isNull())
            --*m_nullRows;
        segment.rowSlots.erase(found);
        segment.orderValues.erase(segment.orderValues.begin() + index);
        // The rows after it move up by one.
        std::map<int, Segment> moved;
        for (auto &[start, later] : m_segments) {
            const int newStart = start > position ? start - 1 : start;
            if (!later.rowSlots.empty())
                moved.emplace(newStart, std::move(later));
        }
        m_segments = std::move(moved);
        --m_databaseCount;
        return position;
    }
    if (wasShown) {
        --m_databaseCount;
        m_segments.clear();
    }
    return -1;
}

void RecordsetPages::collectSlots(std::vector<int> &rowSlots) const
{
    for (const auto &[start, segment] : m_segments)
        rowSlots.insert(rowSlots.end(), segment.rowSlots.begin(), segment.rowSlots.end());
    rowSlots.insert(rowSlots.end(), m_appended.begin(), m_appended.end());
}
