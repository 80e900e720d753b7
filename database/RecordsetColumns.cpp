/*
 * Finds the recordset field or model column that holds an application column, and the column a
 * field or model column holds. A field that reads the column's stored Table.Column wins; the
 * column's caption is the fallback. fieldValue and setFieldValue both go through fieldIndex.
 */
#include "database/RecordsetColumns.h"

#include "database/Recordset.h"
#include "database/RecordsetFilter.h"
#include "database/RecordsetModel.h"

#include <QAbstractItemModel>

namespace {

// stored: "Table.Column".
bool readsStoredColumn(const RecordsetField &field, QLatin1String stored)
{
    // Example: "Orders.Total" has its dot at 6, so it matches a field with table "Orders" and
    // column "Total", ignoring case. A field with no table never matches.
    const qsizetype dot = stored.indexOf(u'.');
    return dot > 0 && !field.table.isEmpty()
           && field.column.compare(stored.sliced(dot + 1), Qt::CaseInsensitive) == 0
           && field.table.compare(stored.first(dot), Qt::CaseInsensitive) == 0;
}

} // namespace

int fieldIndex(const Recordset &recordset, ColumnId id)
{
    const QLatin1String stored = storedColumn(id);
    for (int index = 0; index < recordset.fieldCount(); ++index) {
        if (readsStoredColumn(recordset.field(index), stored))
            return index;
    }
    // Recordset::fieldIndex compares names ignoring case and returns -1 when no field has the
    // caption.
    return recordset.fieldIndex(columnCaption(id));
}

QVariant fieldValue(const Recordset &recordset, ColumnId id)
{
    const int index = fieldIndex(recordset, id);
    // With no match, the recordset is still asked by caption, so it raises its own error for the
    // missing name.
    return index >= 0 ? recordset.value(index) : recordset.value(columnCaption(id));
}

void setFieldValue(Recordset &recordset, ColumnId id, const QVariant &value)
{
    const int index = fieldIndex(recordset, id);
    if (index >= 0)
        recordset.setValue(index, value);
    else
        recordset.setValue(columnCaption(id), value);
}

std::optional<ColumnId> columnIdOf(const RecordsetField &field)
{
    if (!field.table.isEmpty()) {
        // Ids are tried in ascending order, so the lowest id whose stored column matches is
        // returned.
        for (int id = 0; id <= int(lastColumnId); ++id) {
            if (readsStoredColumn(field, storedColumn(ColumnId(id))))
                return ColumnId(id);
        }
    }
    return columnIdOfCaption(field.name);
}

std::optional<ColumnId> columnIdOf(const QAbstractItemModel &model, int column)
{
    const QVariant id = model.headerData(column, Qt::Horizontal, RecordsetModel::ColumnIdRole);
    // An invalid QVariant means the model gives no id, so the header title decides.
    if (id.isValid())
        return ColumnId(id.toInt());
    return columnIdOfCaption(model.headerData(column, Qt::Horizontal).toString());
}

QString filterField(ColumnId id)
{
    return RecordsetFilter::field(columnCaption(id));
}
