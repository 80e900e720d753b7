#include "masterdata/CustomerNumber.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"

namespace {

constexpr qsizetype storedDigits = 6;

} // namespace

QString FormatCustomerNumber(const QString &typed)
{
    return typed.trimmed().rightJustified(storedDigits, u'0');
}

bool CustomerNumberExists(Recordset &list, const QString &number)
{
    // A clone of its own sees every row: the list itself may be filtered by a search. Texts
    // compare ignoring case in a filter.
    const std::unique_ptr<Recordset> all = list.clone();
    all->setFilter(filterField(ColumnId::CustomerNumber) + QStringLiteral(" = ")
                   + RecordsetFilter::quoted(number));
    return all->recordCount() > 0;
}
