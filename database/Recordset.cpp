/*
 * A Recordset is one view of the rows held in a RecordsetData, which its clones share. Each view
 * keeps its own filter, sort and current position, along with either a list of row slots (m_view)
 * or, for paged data, a RecordsetPages that reads rows as they are asked for. The data lists its
 * views, so a requery, a batched delete or a cancelled batch rebuilds each of them. Positions run
 * from -1 to recordCount(). Edits go through the data's stored values and are written by update,
 * deleteCurrent or updateBatch. The signals aboutToReset, reset and rowChanged keep the grids in
 * step.
 */
#include "database/Recordset.h"

#include "database/DatabaseError.h"
#include "database/RecordsetData.h"
#include "database/RecordsetFilter.h"
#include "database/RecordsetPages.h"
#include "database/SqlDialect.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString source = QStringLiteral("Recordset");

// Lets a filter read one data row by field number, through the data's stored values.
class RowAccess : public RecordsetFilter::Row
{
public:
    RowAccess(RecordsetData &data, int row) : m_data(data), m_row(row) {}
    QVariant value(int field) const override { return m_data.stored(m_row, field); }

private:
    RecordsetData &m_data;
    int m_row;
};

// Orders stored values: nulls first, numbers as numbers, texts ignoring case.
int compareStored(const QVariant &a, const QVariant &b, RecordsetField::Type type)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const auto &x = *static_cast<const QString *>(a.constData());
        const auto &y = *static_cast<const QString *>(b.constData());
        // Date and time texts compare with case; other texts compare without it.
        return type == RecordsetField::Type::DateTime ? x.compare(y)
                                                      : x.compare(y, Qt::CaseInsensitive);
    }
    switch (type) {
    case RecordsetField::Type::Integer:
    case RecordsetField::Type::Real:
    case RecordsetField::Type::Bool: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case RecordsetField::Type::DateTime:
        return a.toString().compare(b.toString());
    default:
        break;
    }
    // In a column of no numeric or date type, two values that are not texts compare as numbers,
    // and otherwise both compare as texts ignoring case. So 9 sorts before 10, but the text "10"
    // sorts before 9.
    const bool numbers = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (numbers) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

QVariant fromStored(const QVariant &value, RecordsetField::Type type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case RecordsetField::Type::DateTime: {
        // A text that does not read as a date and time is handed back unchanged.
        const QDateTime dateTime = SqlDialect::dateTimeFromStorage(value.toString());
        return dateTime.isValid() ? QVariant(dateTime) : value;
    }
    case RecordsetField::Type::Bool:
        return value.toLongLong() != 0;
    case RecordsetField::Type::Integer:
        return value.toInt();
    case RecordsetField::Type::Real: {
        // A hand-edited file may hold a text there; it stays that text rather than reading 0.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    default:
        return value;
    }
}

[[noreturn]] void noCurrentRecord()
{
    throw DatabaseError::make(DatabaseError::NoCurrentRecord, source,
                              QStringLiteral("Either BOF or EOF is True, or the current record "
                                             "has been deleted."));
}

} // namespace

Recordset::Recordset(Database &database, const QString &selectText, LockType lockType)
    : m_data(std::make_shared<RecordsetData>(&database, selectText, lockType))
{
    // The rows are read from the database before this view registers with the data.
    m_data->load();
    attach();
}

Recordset::Recordset(const QList<RecordsetField> &fields, const QList<QVariantList> &rows)
    : m_data(std::make_shared<RecordsetData>(nullptr, QString(), LockType::Optimistic))
{
    m_data->fields = fields;
    // Names are indexed in lower case, so fieldIndex finds a field whatever case the name is
    // written in.
    for (int i = 0; i < fields.size(); ++i)
        m_data->fieldByName.insert(fields.at(i).name.toLower(), i);
    for (const QVariantList &values : rows) {
        RecordsetData::Row row;
        for (int i = 0; i < fields.size(); ++i)
            row.values << SqlDialect::toStorage(values.value(i));
        m_data->rows.push_back(std::move(row));
    }
    attach();
}

Recordset::Recordset(std::shared_ptr<RecordsetData> data)
    : m_data(std::move(data))
{
    attach();
}

Recordset::~Recordset()
{
    close();
}

void Recordset::attach()
{
    // The view registers before it is built, so a requery or a batch change of the data reaches
    // this view.
    m_data->views << this;
    rebuildView();
}

RecordsetData &Recordset::data() const
{
    if (!m_data) {
        throw DatabaseError::make(DatabaseError::General, source,
                                  QStringLiteral("Operation is not allowed when the object is "
                                                 "closed."));
    }
    return *m_data;
}

std::unique_ptr<Recordset> Recordset::clone()
{
    // This call is made only for its check: cloning a closed recordset throws.
    data();
    // The clone shares the rows but starts with no filter and no sort.
    return std::unique_ptr<Recordset>(new Recordset(m_data));
}

std::unique_ptr<Recordset> Recordset::cloneView()
{
    std::unique_ptr<Recordset> view = clone();
    view->m_filter = m_filter;
    view->m_filterText = m_filterText;
    view->m_sortKeys = m_sortKeys;
    view->m_sortText = m_sortText;
    view->rebuildView();
    return view;
}

void Recordset::requery()
{
    RecordsetData &d = data();
    // The list is copied because slots connected to the signals may close views, which changes
    // d.views.
    const QList<Recordset *> views = d.views;
    for (Recordset *view : views)
        emit view->aboutToReset();
    try {
        d.load();
        for (Recordset *view : views)
            view->rebuildView();
    } catch (...) {
        // reset follows each aboutToReset, even when loading fails.
        for (Recordset *view : views)
            emit view->reset();
        throw;
    }
    for (Recordset *view : views)
        emit view->reset();
}

void Recordset::rebuildAndReset(bool orderOnly)
{
    try {
        rebuildView(orderOnly);
    } catch (...) {
        emit reset(); // the grids show what is left: nothing
        throw;
    }
    emit reset();
}

void Recordset::close()
{
    // Closing a second time does nothing.
    if (!m_data)
        return;
    m_data->views.removeOne(this);
    m_data.reset();
    m_view.clear();
    m_pages.reset();
    m_position = -1;
    // The grids drop their rows, and any later call that needs the data throws.
    emit reset();
}

LockType Recordset::lockType() const
{
    return data().lockType;
}

const QString &Recordset::selectText() const
{
    return data().selectText;
}

int Recordset::fieldCount() const
{
    return int(data().fields.size());
}

const RecordsetField &Recordset::field(int index) const
{
    const RecordsetData &d = data();
    if (index < 0 || index >= d.fields.size()) {
        throw DatabaseError::make(DatabaseError::ItemNotFound, source,
                                  QStringLiteral("There is no field number %1.").arg(index));
    }
    return d.fields.at(index);
}

int Recordset::fieldIndex(const QString &name) const
{
    return data().fieldByName.value(name.toLower(), -1);
}

int Recordset::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DatabaseError::make(DatabaseError::ItemNotFound, source,
                                  QStringLiteral("Item cannot be found in the collection "
                                                 "corresponding to the requested name: [%1].")
                                      .arg(name));
    }
    return index;
}

int Recordset::recordCount() const
{
    return m_pages ? m_pages->count() : int(m_view.size());
}

int Recordset::slotAt(int position) const
{
    if (m_pages) {
        const int slot = m_pages->slotAt(position);
        // The grids learn the shorter count once the reading that found it is over.
        if (m_pages->shrank()) {
            QMetaObject::invokeMethod(const_cast<Recordset *>(this), &Recordset::reset,
                                      Qt::QueuedConnection);
        }
        return slot;
    }
    // A position outside the view gives -1.
    return position >= 0 && position < int(m_view.size()) ? m_view.at(size_t(position)) : -1;
}

void Recordset::collectSlots(std::vector<int> &rowSlots) const
{
    // Only a paged list has slots to collect; otherwise rowSlots is left as it was.
    if (m_pages)
        m_pages->collectSlots(rowSlots);
}

void Recordset::rebuildView(bool orderOnly)
{
    RecordsetData &d = *m_data;
    m_view.clear();
    // Another order of the same rows: their count, as a list held in memory keeps it.
    const std::optional<int> count =
        orderOnly && m_pages ? m_pages->countKept() : std::optional<int>();
    m_pages.reset();
    if (d.paging) {
        m_pages = std::make_unique<RecordsetPages>(d, m_filter, m_sortKeys, count);
        m_position = recordCount() > 0 ? 0 : -1;
        m_pages->slotAt(0); // the first page is read with the count, as a list shows it
        return;
    }
    m_view.reserve(d.rows.size());
    for (int row = 0; row < int(d.rows.size()); ++row) {
        // Rows for which isVisible is false, and rows the filter rejects, are left out. The rows
        // kept stay in data order until they are sorted.
        if (d.isVisible(row) && (!m_filter || m_filter->matches(RowAccess(d, row))))
            m_view.push_back(row);
    }
    // The sort by prepared keys is tried first. When it returns false, the general comparison
    // below does the sorting.
    if (!m_sortKeys.empty() && sortByPreparedKeys()) {
        m_position = m_view.empty() ? -1 : 0;
        return;
    }
    if (!m_sortKeys.empty()) {
        // The keys are tried in order, and a later key decides only where the earlier ones tie.
        // stable_sort keeps rows that are equal on every key in data order.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const auto &[fieldIndex, descending] : m_sortKeys) {
                const RecordsetField &f = d.fields.at(fieldIndex);
                // A lazy column, or a row being edited, is read through stored(); other rows
                // compare their loaded values directly.
                const int order = f.lazy || !d.rows[a].edited.isEmpty()
                                          || !d.rows[b].edited.isEmpty()
                                      ? compareStored(d.stored(a, fieldIndex),
                                                      d.stored(b, fieldIndex), f.type)
                                      : compareStored(d.rows[a].values.at(fieldIndex),
                                                      d.rows[b].values.at(fieldIndex), f.type);
                if (order != 0)
                    return descending ? order > 0 : order < 0;
            }
            return false;
        });
    }
    // Every rebuild makes the first row current.
    m_position = m_view.empty() ? -1 : 0;
}

// A sort by one column of a long list, with the column's values prepared once instead of at
// every comparison: numbers as numbers, texts folded to one case. Returns false where that
// does not apply (several sort columns, long texts read on demand, rows being edited).
bool Recordset::sortByPreparedKeys()
{
    RecordsetData &d = *m_data;
    // m_sortKeys.front() is read before the size is tested, so this expects at least one key;
    // rebuildView calls it only when there is one.
    const auto [fieldIndex, descending] = m_sortKeys.front();
    const RecordsetField &field = d.fields.at(fieldIndex);
    if (m_sortKeys.size() != 1 || field.lazy)
        return false;
    struct Key
    {
        bool null = true;
        double number = 0;
        QString text;
    };
    const bool numeric = field.type == RecordsetField::Type::Integer
                         || field.type == RecordsetField::Type::Real
                         || field.type == RecordsetField::Type::Bool;
    // The keys are indexed by row slot, so keys[row] matches the slots in m_view; only the view's
    // rows are filled in.
    std::vector<Key> keys(d.rows.size());
    for (int row : m_view) {
        const RecordsetData::Row &r = d.rows[size_t(row)];
        if (!r.edited.isEmpty())
            return false;
        const QVariant &value = r.values.at(fieldIndex);
        Key &key = keys[size_t(row)];
        key.null = value.isNull();
        if (key.null)
            continue;
        if (numeric)
            key.number = value.toDouble();
        else if (field.type == RecordsetField::Type::DateTime)
            key.text = value.toString();
        else if (value.typeId() == QMetaType::QString)
            key.text = value.toString().toCaseFolded();
        else
            return false; // numbers in a column of no declared type compare as numbers
    }
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        const Key &x = keys[size_t(a)];
        const Key &y = keys[size_t(b)];
        int order;
        // Ascending order puts nulls first and descending order puts them last. For [null, "b",
        // "A"], ascending order gives null, "A", "b", because the texts are folded to "a" and "b".
        if (x.null || y.null)
            order = int(y.null) - int(x.null);
        else if (numeric)
            order = x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
        else
            order = x.text.compare(y.text);
        return descending ? order > 0 : order < 0;
    });
    return true;
}

void Recordset::rowRemoved(int row)
{
    if (m_pages) {
        // Records whether the row passed the filter, so the pages know whether it counted among
        // the rows shown.
        const bool shown = !m_filter || m_filter->matches(RowAccess(*m_data, row));
        const int removed = m_pages->remove(row, shown);
        if (removed >= 0 && m_position > removed)
            --m_position;
        m_position = std::min(m_position, recordCount());
        if (recordCount() == 0)
            m_position = -1;
        emit reset();
        return;
    }
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    // A row that this view filtered out is not shown, so nothing changes.
    if (it == m_view.end())
        return;
    // For example, take view [4, 7, 9] at position 1, which is row 7. Removing row 7 leaves [4,
    // 9], with position 1 now on row 9. Removing row 4 instead moves the position to 0, still on
    // row 7.
    const int removed = int(it - m_view.begin());
    m_view.erase(it);
    // The row after the deleted one becomes current; past the last row is the end.
    if (m_position > removed)
        --m_position;
    if (m_view.empty())
        m_position = -1;
    emit reset();
}

int Recordset::currentRow() const
{
    // Throws NoCurrentRecord before the first row, at the end, and on a row that was deleted since
    // the list was counted.
    if (bof() || eof())
        noCurrentRecord();
    const int slot = slotAt(m_position);
    if (slot < 0)
        noCurrentRecord();
    return slot;
}

void Recordset::finishEditBeforeMove()
{
    // Moving away first saves a pending edit of the current row, through update().
    if (isEditing())
        update();
}

void Recordset::moveFirst()
{
    finishEditBeforeMove();
    m_position = recordCount() == 0 ? -1 : 0;
}

void Recordset::moveLast()
{
    finishEditBeforeMove();
    // An empty list gives -1, which is before the first row.
    m_position = recordCount() - 1;
}

void Recordset::moveNext()
{
    if (eof())
        noCurrentRecord();
    finishEditBeforeMove();
    ++m_position;
    // A long list reads the row now: when another program deleted tests since the list was
    // counted, it ends here, and eof() says so before the row is asked for.
    if (m_pages && m_position < recordCount())
        slotAt(m_position);
    // A paged list that turned out shorter leaves the position at its end.
    m_position = std::min(m_position, recordCount());
}

void Recordset::movePrevious()
{
    if (bof())
        noCurrentRecord();
    finishEditBeforeMove();
    --m_position;
}

void Recordset::move(int position)
{
    finishEditBeforeMove();
    // The position is clamped: -1 is before the first row and recordCount() is the end.
    m_position = std::clamp(position, -1, recordCount());
}

int Recordset::bookmark() const
{
    return bookmarkAt(m_position);
}

int Recordset::bookmarkAt(int position) const
{
    if (position < 0 || position >= recordCount())
        noCurrentRecord();
    const int row = slotAt(position);
    if (row < 0)
        noCurrentRecord();
    // In a paged list the bookmark is the row's first key; in a list held in memory it is the row
    // slot, which setBookmark and positionsOf look up again.
    return m_pages ? int(data().rows.at(size_t(row)).keys.value(0)) : row;
}

QList<int> Recordset::positionsOf(const QList<int> &bookmarks) const
{
    if (m_pages)
        return m_pages->positionsOfKeys(bookmarks);
    QList<int> positions;
    for (int bookmark : bookmarks) {
        const auto it = std::find(m_view.begin(), m_view.end(), bookmark);
        // Gives -1 for a bookmark that is not in this view.
        positions << (it == m_view.end() ? -1 : int(it - m_view.begin()));
    }
    return positions;
}

void Recordset::setBookmark(int bookmark)
{
    if (m_pages) {
        const int position = m_pages->positionOfKey(bookmark);
        // The throw comes before the edit is finished, so a missing bookmark leaves the current
        // row and its edit as they were.
        if (position < 0) {
            throw DatabaseError::make(DatabaseError::NoCurrentRecord, source,
                                      QStringLiteral("The bookmarked row is not in the list."));
        }
        finishEditBeforeMove();
        m_position = position;
        return;
    }
    const auto it = std::find(m_view.begin(), m_view.end(), bookmark);
    if (it == m_view.end()) {
        throw DatabaseError::make(DatabaseError::NoCurrentRecord, source,
                                  QStringLiteral("The bookmarked row is not in the list."));
    }
    finishEditBeforeMove();
    m_position = int(it - m_view.begin());
}

qint64 Recordset::rowKey(const QString &table) const
{
    const RecordsetData &d = data();
    // Returns 0 when the table is not among the key tables; currentRow still throws when there is
    // no current row.
    const int slot = int(d.keyTables.indexOf(table));
    const int row = currentRow();
    if (slot < 0 || row < 0 || row >= int(d.rows.size()))
        return 0;
    return d.rows[size_t(row)].keys.value(slot);
}

QVariant Recordset::value(int fieldIndex) const
{
    // fromStored converts the stored value to the field's declared type.
    return fromStored(data().stored(currentRow(), fieldIndex), field(fieldIndex).type);
}

QVariant Recordset::value(const QString &name) const
{
    return value(requireField(name));
}

QVariant Recordset::valueAt(int position, int fieldIndex) const
{
    if (position < 0 || position >= recordCount())
        noCurrentRecord();
    const int slot = slotAt(position);
    if (slot < 0)
        return {}; // another program deleted it since the list was counted
    return fromStored(data().stored(slot, fieldIndex), field(fieldIndex).type);
}

void Recordset::setValue(int fieldIndex, const QVariant &value)
{
    // The field is checked first, so a bad field number throws ItemNotFound before anything is
    // stored.
    field(fieldIndex);
    data().setStored(currentRow(), fieldIndex, value);
    emit rowChanged(m_position);
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    setValue(requireField(name), value);
}

void Recordset::setFilter(const QString &filter, const QLocale &locale)
{
    RecordsetData &d = data();
    finishEditBeforeMove();
    std::shared_ptr<RecordsetFilter> compiled;
    // The filter is compiled before any signal, so a text that does not parse throws and leaves
    // the view and grids as they were. A blank text clears the filter.
    if (!filter.trimmed().isEmpty())
        compiled = std::make_shared<RecordsetFilter>(filter, d.fields, locale);
    emit aboutToReset();
    m_filter = std::move(compiled);
    m_filterText = m_filter ? filter : QString();
    rebuildAndReset();
}

void Recordset::setSort(const QString &sort)
{
    // Each comma-separated part is a name, in brackets when it holds spaces, followed by an
    // optional ASC or DESC. "[Last name] DESC, Nr" gives Last name descending, then Nr ascending.
    // The text is split at commas first, so a bracketed name cannot hold a comma.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|([^\\s\\[\\],]+))\\s*(ASC|DESC)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<int, bool>> keys;
    if (!sort.trimmed().isEmpty()) {
        for (const QString &part : sort.split(u',')) {
            const auto match = item.match(part);
            if (!match.hasMatch()) {
                throw DatabaseError::make(DatabaseError::InvalidArgument, source,
                                          QStringLiteral("The sort text \"%1\" cannot be read.")
                                              .arg(sort));
            }
            const QString name = match.captured(1).isEmpty() ? match.captured(2)
                                                             : match.captured(1);
            // Every name is resolved before anything changes, so an unknown field throws with the
            // old sort still in place.
            keys.emplace_back(requireField(name),
                              match.captured(3).compare(QLatin1String("DESC"),
                                                        Qt::CaseInsensitive) == 0);
        }
    }
    finishEditBeforeMove();
    emit aboutToReset();
    m_sortKeys = std::move(keys);
    m_sortText = m_sortKeys.empty() ? QString() : sort;
    // true means only the order changes, so a paged list keeps its count.
    rebuildAndReset(true);
}

void Recordset::addNew()
{
    RecordsetData &d = data();
    if (d.lockType == LockType::ReadOnly) {
        throw DatabaseError::make(DatabaseError::NotUpdatable, source,
                                  QStringLiteral("Cannot add a row to a read-only list."));
    }
    finishEditBeforeMove();
    RecordsetData::Row row;
    // The new row starts with null values and empty keys, and is being edited. It joins the view
    // at the end whatever the filter, and becomes the current row.
    row.values.resize(d.fields.size());
    row.keys.resize(d.keyTables.size());
    row.edited = row.values;
    row.changed = QBitArray(int(d.fields.size()));
    row.status = RecordsetData::Row::Status::Added;
    row.editing = true;
    d.rows.push_back(std::move(row));
    if (m_pages)
        m_pages->append(int(d.rows.size()) - 1);
    else
        m_view.push_back(int(d.rows.size()) - 1);
    m_position = recordCount() - 1;
    emit reset();
}

bool Recordset::isEditing() const
{
    if (!m_data || bof() || eof())
        return false;
    const int slot = slotAt(m_position);
    return slot >= 0 && m_data->rows.at(size_t(slot)).editing;
}

void Recordset::update()
{
    RecordsetData &d = data();
    const int row = currentRow();
    if (!d.rows.at(row).editing)
        return;
    // In batch mode only the edit ends; the row waits for updateBatch to be written.
    if (d.lockType == LockType::BatchOptimistic) {
        d.rows[row].editing = false;
        return;
    }
    d.write({row});
    emit rowChanged(m_position);
}

void Recordset::cancelUpdate()
{
    RecordsetData &d = data();
    if (!isEditing())
        return;
    const int row = currentRow();
    // A batch row that is already Modified keeps its earlier pending changes. Any other row goes
    // to cancel, and the grids are reset.
    const bool pendingBatch = d.lockType == LockType::BatchOptimistic
                              && d.rows.at(row).status == RecordsetData::Row::Status::Modified;
    if (pendingBatch) {
        d.rows[row].editing = false; // earlier batch changes of the row stay pending
        return;
    }
    d.cancel(row);
    emit reset();
}

void Recordset::deleteCurrent()
{
    RecordsetData &d = data();
    // The current row is found first, so a list without one throws NoCurrentRecord even when it is
    // read-only.
    const int row = currentRow();
    if (d.lockType == LockType::ReadOnly) {
        throw DatabaseError::make(DatabaseError::NotUpdatable, source,
                                  QStringLiteral("Cannot delete from a read-only list."));
    }
    RecordsetData::Row &entry = d.rows[row];
    entry.editing = false;
    // An added row whose first key is still 0 has never been written, so it goes to markGone
    // without any write.
    if (entry.status == RecordsetData::Row::Status::Added && entry.keys.value(0) == 0) {
        d.markGone(row);
        return;
    }
    const auto previous = entry.status;
    entry.status = RecordsetData::Row::Status::Deleted;
    // In batch mode every view drops the row now, and updateBatch writes the delete later.
    if (d.lockType == LockType::BatchOptimistic) {
        const QList<Recordset *> views = d.views;
        for (Recordset *view : views)
            view->rowRemoved(row);
        return;
    }
    try {
        d.write({row});
    } catch (...) {
        // A failed write restores the row's earlier status, so the row is not left marked Deleted.
        d.rows[row].status = previous;
        throw;
    }
}

void Recordset::updateBatch()
{
    RecordsetData &d = data();
    finishEditBeforeMove();
    QList<int> pending;
    // Every row that is neither Unchanged nor Gone is collected, and all of them are written in
    // one call.
    for (int row = 0; row < int(d.rows.size()); ++row) {
        const auto status = d.rows.at(row).status;
        if (status != RecordsetData::Row::Status::Unchanged
            && status != RecordsetData::Row::Status::Gone)
            pending << row;
    }
    d.write(pending);
    emit reset();
}

void Recordset::cancelBatch()
{
    RecordsetData &d = data();
    for (int row = 0; row < int(d.rows.size()); ++row) {
        const auto status = d.rows.at(row).status;
        if (status != RecordsetData::Row::Status::Unchanged
            && status != RecordsetData::Row::Status::Gone)
            d.cancel(row);
    }
    const QList<Recordset *> views = d.views;
    // Each view is rebuilt, because rows deleted in the batch come back into the lists.
    for (Recordset *view : views) {
        view->rebuildView();
        emit view->reset();
    }
}
