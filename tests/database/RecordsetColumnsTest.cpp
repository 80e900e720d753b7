/*
 * Checks how fields of a recordset are matched to column ids. fieldIndex and fieldValue find a
 * column in a Recordset by id. columnIdOf maps a single field, or a column of a model or of a
 * proxy over it, to an id, and columnIdOfCaption maps a bare title. The test case sets German and
 * loads the captions first, because several rows build their fields from columnCaption and the
 * shared-title cases depend on those titles. Each _data function feeds its rows to the slot of the
 * same name.
 */
#include "database/ColumnId.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "database/RecordsetModel.h"
#include "text/StringTable.h"

#include <QIdentityProxyModel>
#include <QTest>

#include <optional>

namespace {

// Builds a text field that names the table and column it reads; the rows below expect such a field
// to be matched by table and column, whatever its title.
RecordsetField stored(const QString &name, const QString &table, const QString &column)
{
    RecordsetField field = RecordsetField::named(name, RecordsetField::Type::Text);
    field.table = table;
    field.column = column;
    return field;
}

// A one-column model held in memory: a header title and nothing else.
class TitledModel : public QAbstractTableModel
{
public:
    explicit TitledModel(QString title) : m_title(std::move(title)) {}
    int rowCount(const QModelIndex & = {}) const override { return 0; }
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    // Only the display role yields the title and every other role an invalid QVariant, so a lookup
    // through the header sees nothing but the title.
    QVariant headerData(int, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_title) : QVariant();
    }

private:
    QString m_title;
};

} // namespace

// Registering both types lets QTest data columns hold them and QFETCH read them back.
Q_DECLARE_METATYPE(ColumnId)
Q_DECLARE_METATYPE(RecordsetField)

// Fields by column id: a column is found by what it reads, so two columns with the same title
// in some language can never be taken for one another.
class RecordsetColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The language must be set before LoadColumnCaptions, so that columnCaption returns the
        // German titles the rows compare against.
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
        // The third field reads "pruefungen"/"pfg_fluss" in lower case, and Flow is still expected
        // at index 2.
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
        // The first two fields share this title but read different tables, so indexes 0 and 1 can
        // only be told apart by table and column.
        const QString sameTitle = QStringLiteral("Nr");
        Recordset list({stored(sameTitle, QStringLiteral("Pruefungen"),
                               QStringLiteral("PFG_ZaehlerNr")),
                        stored(sameTitle, QStringLiteral("Kunden"),
                               QStringLiteral("ADS_ZaehlerNr")),
                        stored(QStringLiteral("F"), QStringLiteral("pruefungen"),
                               QStringLiteral("pfg_fluss")),
                        RecordsetField::named(columnCaption(ColumnId::MeasurementOrCustomerNumber)),
                        RecordsetField::named(columnCaption(ColumnId::Inspector))},
                       {{QStringLiteral("Z-Test"), QStringLiteral("Z-Kunde"), 2.5,
                         QStringLiteral("M1"), QStringLiteral("Meier")}});
        // The leading :: calls the free fieldIndex rather than this slot of the same name.
        QCOMPARE(::fieldIndex(list, id), index);
        // The single row must be current before fieldValue reads it, and its value must equal the
        // value at the expected index.
        list.moveFirst();
        if (index >= 0)
            QCOMPARE(fieldValue(list, id), list.value(index));
    }

    void columnOfField_data()
    {
        QTest::addColumn<RecordsetField>("field");
        // A negative number means no id is expected and becomes std::nullopt below.
        QTest::addColumn<int>("column"); // -1: none
        QTest::newRow("stored column, any title")
            << stored(QStringLiteral("X"), QStringLiteral("Pruefungen"),
                      QStringLiteral("PFG_Befund"))
            << int(ColumnId::Finding);
        // The title is Finding's but the column read is PFG_Messzeit, and MeasuringTime is
        // expected: the stored column decides.
        QTest::newRow("stored column wins over a misleading title")
            << stored(columnCaption(ColumnId::Finding), QStringLiteral("Pruefungen"),
                      QStringLiteral("PFG_Messzeit"))
            << int(ColumnId::MeasuringTime);
        QTest::newRow("title shared with a customer column names the test's")
            << RecordsetField::named(columnCaption(ColumnId::TestCustomerNumber))
            << int(ColumnId::TestCustomerNumber);
        QTest::newRow("customer column by what it reads")
            << stored(columnCaption(ColumnId::TestCustomerNumber), QStringLiteral("Kunden"),
                      QStringLiteral("ADS_KundenNr"))
            << int(ColumnId::CustomerNumber);
        QTest::newRow("computed column")
            << RecordsetField::named(columnCaption(ColumnId::MeasurementOrCustomerNumber))
            << int(ColumnId::MeasurementOrCustomerNumber);
        QTest::newRow("unknown") << RecordsetField::named(QStringLiteral("Sonstiges")) << -1;
    }
    void columnOfField()
    {
        QFETCH(RecordsetField, field);
        QFETCH(int, column);
        const std::optional<ColumnId> expected =
            column < 0 ? std::nullopt : std::optional<ColumnId>(ColumnId(column));
        QCOMPARE(columnIdOf(field), expected);

        // A grid finds the same column through its proxy, and a model held in memory by the
        // column's title.
        Recordset list({field}, {{QStringLiteral("1")}});
        // The list is wrapped in a RecordsetModel and then an identity proxy, and the proxy's
        // column 0 must give the same id as the field itself.
        RecordsetModel model(&list);
        QIdentityProxyModel grid;
        grid.setSourceModel(&model);
        QCOMPARE(columnIdOf(grid, 0), expected);
        // This model exposes only the title, so its result must equal whatever the title alone
        // maps to.
        const TitledModel plain(field.name);
        QCOMPARE(columnIdOf(plain, 0), columnIdOfCaption(field.name));
    }
};

QTEST_GUILESS_MAIN(RecordsetColumnsTest)
#include "RecordsetColumnsTest.moc"
