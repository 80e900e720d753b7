/*
 * Builds the SQL text of the program's list queries from column ids. selectList names each stored
 * column under its caption in brackets, so the lists read fields by caption. criteriaList gives
 * the distinct values of one test column for new or filed tests. The remaining functions return
 * fixed statements: the version query, the deletes and the table drops.
 */
#include "database/SelectLists.h"

#include "database/ColumnId.h"

#include <initializer_list>

namespace {

// One column of a select list and the text written after it when it is not the last column.
struct Item
{
    ColumnId column;
    const char *separator = ", ";
};

QString selectList(std::initializer_list<Item> items, const QString &tail)
{
    QString text = QStringLiteral("SELECT ");
    // Points at the final item, so items must hold at least one column.
    const Item *last = items.end() - 1;
    for (const Item &item : items) {
        text += storedColumn(item.column) + QStringLiteral(" AS [") + columnCaption(item.column)
                + u']';
        // The last column is followed by a space before the tail, and its own separator is never
        // used. For example, {{A}, {B}} with tail "FROM T" gives "SELECT a AS [A], b AS [B] FROM
        // T", where a and b are the stored names.
        text += &item == last ? QStringLiteral(" ") : QString::fromLatin1(item.separator);
    }
    return text + tail;
}

// One row per distinct non-null value of column among the tests whose new-test flag equals
// newTests, ordered by that value. Grouping by the flag as well lets HAVING filter on it, and
// First picks the value of each group.
QString criteriaList(ColumnId column, bool newTests)
{
    const QString c = storedColumn(column);
    return QStringLiteral("SELECT First (") + c + QStringLiteral(") AS [") + columnCaption(column)
           + QStringLiteral("] From Pruefungen GROUP BY ") + c
           + QStringLiteral(", ") + StoredColumn::NewTest + QStringLiteral(" HAVING (((First(") + c
           + QStringLiteral(")) Is Not Null) AND ((") + StoredColumn::NewTest + QStringLiteral(")=")
           + (newTests ? QStringLiteral("True") : QStringLiteral("False"))
           + QStringLiteral(")) ORDER BY ") + c + u';';
}

} // namespace

QString SqlPruefungen()
{
    // All the test columns of one table with no join or order, so rows come in whatever order the
    // database returns them.
    return selectList({{ColumnId::TestCustomerNumber},
                       {ColumnId::TestKind},
                       {ColumnId::Pressure},
                       {ColumnId::EndPressure},
                       {ColumnId::Flow},
                       {ColumnId::GasType},
                       {ColumnId::Finding},
                       {ColumnId::TestDate},
                       {ColumnId::Inspector},
                       {ColumnId::PressureCurve},
                       {ColumnId::FlowCurve},
                       {ColumnId::Client},
                       {ColumnId::FactoryNumber},
                       {ColumnId::Duration},
                       {ColumnId::Remark},
                       {ColumnId::NewTest},
                       {ColumnId::FlowPressure},
                       {ColumnId::StaticPressure},
                       {ColumnId::RegulatorPressure},
                       {ColumnId::ZeroShutOffFinding},
                       {ColumnId::GasShortageFinding},
                       {ColumnId::TestMeterNumber},
                       {ColumnId::PipeVolume},
                       {ColumnId::MeasuringTime},
                       {ColumnId::ReferencePressure},
                       {ColumnId::LeakRate}},
                      QStringLiteral("FROM Pruefungen"));
}

// The LEFT JOIN keeps tests whose customer number matches no customer, with null customer fields.
// A number held by several customers repeats the test once per match.
QString SqlPruefungenKunden()
{
    // The comma-only separator after the test kind changes just the spacing of the text, not the
    // columns.
    return selectList({{ColumnId::TestCustomerNumber},
                       {ColumnId::CustomerName1},
                       {ColumnId::CustomerName2},
                       {ColumnId::TestKind, ","},
                       {ColumnId::TestDate},
                       {ColumnId::Finding},
                       {ColumnId::Inspector},
                       {ColumnId::Client},
                       {ColumnId::Pressure},
                       {ColumnId::EndPressure},
                       {ColumnId::Flow},
                       {ColumnId::FlowPressure},
                       {ColumnId::StaticPressure},
                       {ColumnId::RegulatorPressure},
                       {ColumnId::ZeroShutOffFinding},
                       {ColumnId::GasShortageFinding},
                       {ColumnId::GasType},
                       {ColumnId::FactoryNumber},
                       {ColumnId::PressureCurve},
                       {ColumnId::FlowCurve},
                       {ColumnId::Duration},
                       {ColumnId::Remark},
                       {ColumnId::NewTest},
                       {ColumnId::TestMeterNumber},
                       {ColumnId::PipeVolume},
                       {ColumnId::MeasuringTime},
                       {ColumnId::ReferencePressure},
                       {ColumnId::LeakRate},
                       {ColumnId::CustomerStreet},
                       {ColumnId::CustomerPostcode},
                       {ColumnId::CustomerTown},
                       {ColumnId::CustomerMeterNumber},
                       {ColumnId::CustomerOldMeterNumber}},
                      QStringLiteral("FROM Pruefungen LEFT JOIN Kunden ON Pruefungen.PFG_KundenNr"
                                     " = Kunden.ADS_KundenNr ORDER BY Pruefungen.PFG_KundenNr "
                                     "ASC"));
}

QString SqlKunden()
{
    return selectList({{ColumnId::CustomerNumber},
                       {ColumnId::CustomerName1},
                       {ColumnId::CustomerName2},
                       {ColumnId::CustomerStreet},
                       {ColumnId::CustomerPostcode},
                       {ColumnId::CustomerTown},
                       {ColumnId::CustomerPhone},
                       {ColumnId::CustomerFax},
                       {ColumnId::CustomerMeterNumber},
                       {ColumnId::CustomerOldMeterNumber}},
                      QStringLiteral("FROM Kunden"));
}

QString SqlAuftraggeberListe()
{
    return selectList({{ColumnId::ClientName}}, QStringLiteral("From Auftraggeber"));
}

QString SqlPrueferListe()
{
    return selectList({{ColumnId::InspectorName}}, QStringLiteral("From Pruefer"));
}

// Ordered by the kind code, so the four kinds that Schema inserts come as 0 to 3.
QString SqlPruefarten()
{
    return selectList({{ColumnId::TestKindNumber}, {ColumnId::TestKindName}},
                      QStringLiteral("FROM Pruefarten ORDER BY PRF_Pruefart"));
}

QString SqlDatenbankVersion()
{
    // Schema reads the first row of this as the stored version.
    return QStringLiteral("SELECT DatenbankINI.Datenbankversion FROM DatenbankINI");
}

QString SqlPrueferAlt()
{
    return criteriaList(ColumnId::Inspector, false);
}

QString SqlPrueferNeu()
{
    return criteriaList(ColumnId::Inspector, true);
}

QString SqlAuftraggeberAlt()
{
    return criteriaList(ColumnId::Client, false);
}

QString SqlAuftraggeberNeu()
{
    return criteriaList(ColumnId::Client, true);
}

QString SqlFabNrAlt()
{
    return criteriaList(ColumnId::FactoryNumber, false);
}

QString SqlFabNrNeu()
{
    return criteriaList(ColumnId::FactoryNumber, true);
}

// Deletes every customer whose number no test carries. A customer with a null number matches no
// test and is deleted too.
QString SqlDeleteKundenOhnePruefung()
{
    return QStringLiteral("DELETE Kunden.* FROM Kunden LEFT JOIN Pruefungen ON "
                          "Kunden.ADS_KundenNr = Pruefungen.PFG_KundenNr WHERE "
                          "(((Pruefungen.PFG_KundenNr) Is Null))");
}

QString SqlDropAuftraggeber()
{
    // Removes the table itself, not only its rows, so it must be created again before the next
    // use.
    return QStringLiteral("DROP TABLE Auftraggeber");
}

QString SqlDropPruefer()
{
    return QStringLiteral("DROP TABLE Pruefer");
}

QString SqlDeletePruefungen()
{
    // Deletes every test row, with no condition.
    return QStringLiteral("DELETE * FROM Pruefungen");
}
