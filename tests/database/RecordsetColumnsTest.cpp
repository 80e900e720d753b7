#include "database/ColumnCaptions.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "text/StringTable.h"

#include <QTest>

namespace {

RecordsetField stored(const QString &name, const QString &table, const QString &column)
{
    RecordsetField field = RecordsetField::named(name, RecordsetField::Type::Text);
    field.table = table;
    field.column = column;
    return field;
}

} // namespace

Q_DECLARE_METATYPE(ColumnId)

// Fields by column id: a column is found by what it reads, so two columns with the same title
// in some language can never be taken for one another.
class RecordsetColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
    }

    void fieldIndex_data()
    {
        QTest::addColumn<ColumnId>("id");
        QTest::addColumn<int>("index");
        QTest::newRow("meter number of the test") << ColumnId::TestMeterNumber << 0;
        QTest::newRow("meter number of the customer, same title")
            << ColumnId::CustomerMeterNumber << 1;
        QTest::newRow("stored name ignores case") << ColumnId::Flow << 2;
        QTest::newRow("computed column by its title") << ColumnId::MeasurementOrCustomerNumber
                                                      << 3;
        QTest::newRow("field held in memory by its title") << ColumnId::Inspector << 4;
        QTest::newRow("not in the list") << ColumnId::CustomerFax << -1;
    }
    void fieldIndex()
    {
        QFETCH(ColumnId, id);
        QFETCH(int, index);
        const QString sameTitle = QStringLiteral("Nr");
        Recordset list({stored(sameTitle, QStringLiteral("Pruefungen"),
                               QStringLiteral("PFG_ZaehlerNr")),
                        stored(sameTitle, QStringLiteral("Kunden"),
                               QStringLiteral("ADS_ZaehlerNr")),
                        stored(QStringLiteral("F"), QStringLiteral("pruefungen"),
                               QStringLiteral("pfg_fluss")),
                        RecordsetField::named(columnCaptions().capMessNrKundenNr),
                        RecordsetField::named(columnCaptions().capPruefer)},
                       {{QStringLiteral("Z-Test"), QStringLiteral("Z-Kunde"), 2.5,
                         QStringLiteral("M1"), QStringLiteral("Meier")}});
        QCOMPARE(::fieldIndex(list, id), index);
        list.moveFirst();
        if (index >= 0)
            QCOMPARE(fieldValue(list, id), list.value(index));
    }
};

QTEST_GUILESS_MAIN(RecordsetColumnsTest)
#include "RecordsetColumnsTest.moc"
