/*
 * Identifies one test by its customer number, factory number, date, new-test flag and, where
 * known, its row key. ofCurrent reads these fields from a list's current row. filterText and
 * findIn both use them to find the same test in another list. findIn narrows a clone of that list
 * with the filter, compares the candidates again in code and maps their bookmarks back to
 * positions in the list. moveTo works on a list that is already narrowed and only looks at the row
 * key.
 */
#include "query/TestIdentity.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetFilter.h"
#include "text/Localisation.h"

#include <QDateTime>

namespace {

const QString testsTable = QStringLiteral("Pruefungen");

// Builds one "field = value" term: a null value gives "= NULL", a date or date-time gives a #…#
// literal in ISO form (yyyy-MM-ddTHH:mm:ss), and any other value gives a quoted text.
QString term(ColumnId id, const QVariant &value)
{
    const QString column = filterField(id) + QStringLiteral(" = ");
    if (value.isNull())
        return column + QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return column + u'#' + value.toDateTime().toString(Qt::ISODate) + u'#';
    return column + RecordsetFilter::quoted(value.toString());
}

// A null value equals only another null value. When either side is a QDateTime, both are compared
// as date-times; otherwise their texts are compared, so the number 5 equals the text "5".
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
    id.rowKey = tests.rowKey(testsTable);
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

int TestIdentity::findIn(Recordset &tests) const
{
    const int customer = fieldIndex(tests, ColumnId::TestCustomerNumber);
    const int date = fieldIndex(tests, ColumnId::TestDate);
    const int instrument = fieldIndex(tests, ColumnId::FactoryNumber);
    const int flag = fieldIndex(tests, ColumnId::NewTest);
    // When any of the four columns is missing, there is nothing to compare, so no row can be
    // found.
    if (customer < 0 || date < 0 || instrument < 0 || flag < 0)
        return -1;
    // The list narrowed to the identity finds the candidates without reading every row; each
    // is then compared exactly, in the list's order.
    const std::unique_ptr<Recordset> candidates = tests.cloneView();
    // The clone keeps the list's own filter, which is combined with the identity so that only rows
    // the list shows become candidates: "A" becomes "(A) AND (…)".
    const QString shown = candidates->filter();
    // The list's criteria are written in the program's locale (StatisticsTests::apply).
    candidates->setFilter(shown.isEmpty() ? filterText()
                                          : u'(' + shown + QStringLiteral(") AND ") + filterText(),
                          programLocale());
    QList<int> bookmarks;
    QList<int> sameRow;
    for (candidates->moveFirst(); !candidates->eof(); candidates->moveNext()) {
        if (same(candidates->value(customer), kundenNr) && same(candidates->value(date), datum)
            && same(candidates->value(instrument), fabNr)
            && candidates->value(flag).toBool() == newTest) {
            bookmarks << candidates->bookmark();
            // A row key of 0 is unknown, so no row can be singled out by it.
            if (rowKey != 0 && candidates->rowKey(testsTable) == rowKey)
                sameRow << candidates->bookmark();
        }
    }
    // When rows with the same key exist, only they count; otherwise every row that matches the
    // identity does.
    if (!sameRow.isEmpty())
        bookmarks = sameRow;
    int first = -1;
    // Bookmarks the list cannot place give negative positions and are skipped; the smallest
    // remaining position wins, so {7, -1, 3} gives 3.
    for (const int position : tests.positionsOf(bookmarks)) {
        if (position >= 0 && (first < 0 || position < first))
            first = position;
    }
    return first;
}

void TestIdentity::moveTo(Recordset &narrowed) const
{
    // Moving to the first row here is what leaves the first row current when the key is unknown.
    narrowed.moveFirst();
    if (rowKey == 0)
        return;
    for (; !narrowed.eof(); narrowed.moveNext()) {
        if (narrowed.rowKey(testsTable) == rowKey)
            return;
    }
    // The search ran past the last row, so the first row is made current again.
    narrowed.moveFirst();
}
