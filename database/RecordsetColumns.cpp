#include "database/RecordsetColumns.h"

#include "database/Recordset.h"

int fieldIndex(const Recordset &recordset, ColumnId id)
{
    const QLatin1String stored = storedColumn(id);
    if (!stored.isEmpty()) {
        for (int index = 0; index < recordset.fieldCount(); ++index) {
            const RecordsetField &field = recordset.field(index);
            if (!field.table.isEmpty()
                && stored.compare(field.table + u'.' + field.column, Qt::CaseInsensitive) == 0)
                return index;
        }
    }
    return recordset.fieldIndex(columnCaption(id));
}

QVariant fieldValue(const Recordset &recordset, ColumnId id)
{
    const int index = fieldIndex(recordset, id);
    return index >= 0 ? recordset.value(index) : recordset.value(columnCaption(id));
}
