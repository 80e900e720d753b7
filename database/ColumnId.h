#pragma once

#include <QString>

#include <optional>

// Every column of the select lists, by what it holds. Code addresses recordset fields by these
// ids. The translated titles (columnCaption) are the fields' names and appear only where users
// read them: grid headers, printed and exported headings and filter texts. Some languages give
// two columns the same title; no two columns share an id.
enum class ColumnId {
    CustomerName1,
    CustomerName2,
    CustomerStreet,
    CustomerPostcode,
    CustomerTown,
    CustomerPhone,
    CustomerFax,
    CustomerNumber,
    CustomerMeterNumber,
    CustomerOldMeterNumber,
    ClientName,
    TestKindNumber,
    TestKindName,
    InspectorName,
    TestCustomerNumber,
    MeasurementOrCustomerNumber,
    TestKind,
    Pressure,
    EndPressure,
    Flow,
    TestDate,
    Inspector,
    PressureCurve,
    FlowCurve,
    Client,
    FactoryNumber,
    Duration,
    Remark,
    Finding,
    GasType,
    NewTest,
    FlowPressure,
    StaticPressure,
    RegulatorPressure,
    ZeroShutOffFinding,
    GasShortageFinding,
    TestMeterNumber,
    PipeVolume,
    MeasuringTime,
    ReferencePressure,
    LeakRate,
};
// The tests list's columns follow the master lists'; columnIdOfCaption relies on this order.
inline constexpr ColumnId lastColumnId = ColumnId::LeakRate;

// The stored columns the select lists read, as "Table.Column".
namespace StoredColumn {
inline constexpr QLatin1String CustomerName1{"Kunden.ADS_Name1"};
inline constexpr QLatin1String CustomerName2{"Kunden.ADS_Name2"};
inline constexpr QLatin1String CustomerStreet{"Kunden.ADS_Strasse"};
inline constexpr QLatin1String CustomerPostcode{"Kunden.ADS_PLZ"};
inline constexpr QLatin1String CustomerTown{"Kunden.ADS_Ort"};
inline constexpr QLatin1String CustomerPhone{"Kunden.ADS_Telefon"};
inline constexpr QLatin1String CustomerFax{"Kunden.ADS_Fax"};
inline constexpr QLatin1String CustomerNumber{"Kunden.ADS_KundenNr"};
inline constexpr QLatin1String CustomerMeterNumber{"Kunden.ADS_ZaehlerNr"};
inline constexpr QLatin1String CustomerOldMeterNumber{"Kunden.ADS_ZaehlerNrAlt"};
inline constexpr QLatin1String ClientName{"Auftraggeber.Auftraggeber"};
inline constexpr QLatin1String TestKindNumber{"Pruefarten.PRF_Pruefart"};
inline constexpr QLatin1String TestKindName{"Pruefarten.PRF_Pruefbezeichnung"};
inline constexpr QLatin1String InspectorName{"Pruefer.PFU_Name"};
inline constexpr QLatin1String TestCustomerNumber{"Pruefungen.PFG_KundenNr"};
inline constexpr QLatin1String TestKind{"Pruefungen.PFG_Pruefart"};
inline constexpr QLatin1String Pressure{"Pruefungen.PFG_Druck"};
inline constexpr QLatin1String EndPressure{"Pruefungen.PFG_EndDruck"};
inline constexpr QLatin1String Flow{"Pruefungen.PFG_Fluss"};
inline constexpr QLatin1String TestDate{"Pruefungen.PFG_Datum"};
inline constexpr QLatin1String Inspector{"Pruefungen.PFG_Pruefer"};
inline constexpr QLatin1String PressureCurve{"Pruefungen.PFG_Druckkurve"};
inline constexpr QLatin1String FlowCurve{"Pruefungen.PFG_Flusskurve"};
inline constexpr QLatin1String Client{"Pruefungen.PFG_Auftraggeber"};
inline constexpr QLatin1String FactoryNumber{"Pruefungen.PFG_FabNr"};
inline constexpr QLatin1String Duration{"Pruefungen.PFG_Dauer"};
inline constexpr QLatin1String Remark{"Pruefungen.PFG_Bemerkung"};
inline constexpr QLatin1String Finding{"Pruefungen.PFG_Befund"};
inline constexpr QLatin1String GasType{"Pruefungen.PFG_Gasart"};
inline constexpr QLatin1String NewTest{"Pruefungen.PFG_NeuePruefung"};
inline constexpr QLatin1String FlowPressure{"Pruefungen.PFG_Fliessdruck"};
inline constexpr QLatin1String StaticPressure{"Pruefungen.PFG_Ruhedruck"};
inline constexpr QLatin1String RegulatorPressure{"Pruefungen.PFG_SAVDruck"};
inline constexpr QLatin1String ZeroShutOffFinding{"Pruefungen.PFG_Befund_Nullabschluss"};
inline constexpr QLatin1String GasShortageFinding{"Pruefungen.PFG_Befund_GMSicherung"};
inline constexpr QLatin1String TestMeterNumber{"Pruefungen.PFG_ZaehlerNr"};
inline constexpr QLatin1String PipeVolume{"Pruefungen.PFG_LeitungsVol"};
inline constexpr QLatin1String MeasuringTime{"Pruefungen.PFG_Messzeit"};
inline constexpr QLatin1String ReferencePressure{"Pruefungen.PFG_RefDruck"};
inline constexpr QLatin1String LeakRate{"Pruefungen.PFG_Leckrate"};
} // namespace StoredColumn

// The stored column that id reads; empty for a computed column.
QLatin1String storedColumn(ColumnId id);

// Loads the columns' titles from the string table of the running language; called at start-up
// before anything touches the database (and by tests after switching the language).
void LoadColumnCaptions();

// The translated title of the column in this run: its alias in the select lists.
const QString &columnCaption(ColumnId id);

// The column a title names, for fields that carry only their title (computed columns, grouped
// selects, lists held in memory). Where two columns share a title, the tests list's column.
std::optional<ColumnId> columnIdOfCaption(const QString &caption);
