#include "query/TestIdentity.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"

#include <QDateTime>

namespace {

QString term(ColumnId id, const QVariant &value)
{
    const QString column = filterField(id) + QStringLiteral(" = ");
    if (value.isNull())
        return column + QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return column + u'#' + value.toDateTime().toString(Qt::ISODate) + u'#';
    return column + RecordsetFilter::quoted(value.toString());
}

bool same(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

} // namespace

TestIdentity TestIdentity::ofCurrent(const Recordset &tests)
{
    TestIdentity id;
    id.kundenNr = fieldValue(tests, ColumnId::TestCustomerNumber);
    id.fabNr = fieldValue(tests, ColumnId::FactoryNumber);
    id.datum = fieldValue(tests, ColumnId::TestDate);
    id.newTest = fieldValue(tests, ColumnId::NewTest).toBool();
    return id;
}

QString TestIdentity::filterText() const
{
    return u'(' + term(ColumnId::TestCustomerNumber, kundenNr) + QStringLiteral(" AND ")
           + term(ColumnId::FactoryNumber, fabNr) + QStringLiteral(" AND ")
           + term(ColumnId::TestDate, datum) + QStringLiteral(" AND ")
           + filterField(ColumnId::NewTest)
           + (newTest ? QStringLiteral(" = True)") : QStringLiteral(" = False)"));
}

int TestIdentity::findIn(const Recordset &tests) const
{
    const int customer = fieldIndex(tests, ColumnId::TestCustomerNumber);
    const int date = fieldIndex(tests, ColumnId::TestDate);
    const int instrument = fieldIndex(tests, ColumnId::FactoryNumber);
    const int flag = fieldIndex(tests, ColumnId::NewTest);
    if (customer < 0 || date < 0 || instrument < 0 || flag < 0)
        return -1;
    for (int row = 0; row < tests.recordCount(); ++row) {
        if (same(tests.valueAt(row, customer), kundenNr) && same(tests.valueAt(row, date), datum)
            && same(tests.valueAt(row, instrument), fabNr)
            && tests.valueAt(row, flag).toBool() == newTest)
            return row;
    }
    return -1;
}
