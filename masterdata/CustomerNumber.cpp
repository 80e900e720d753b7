#include "masterdata/CustomerNumber.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"

namespace {

constexpr qsizetype storedDigits = 6;

} // namespace

QString FormatCustomerNumber(const QString &typed)
{
    return typed.trimmed().rightJustified(storedDigits, u'0');
}

bool CustomerNumberExists(Recordset &list, const QString &number)
{
    // A clone of its own shows every row: the list itself may be filtered by a search.
    const std::unique_ptr<Recordset> all = list.clone();
    const int field = fieldIndex(*all, ColumnId::CustomerNumber);
    for (int row = 0; row < all->recordCount(); ++row) {
        if (all->valueAt(row, field).toString().compare(number, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
