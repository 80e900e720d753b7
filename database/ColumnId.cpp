#include "database/ColumnId.h"

#include "database/ColumnCaptions.h"

QLatin1String storedColumn(ColumnId id)
{
    switch (id) {
    case ColumnId::CustomerName1:
        return StoredColumn::CustomerName1;
    case ColumnId::CustomerName2:
        return StoredColumn::CustomerName2;
    case ColumnId::CustomerStreet:
        return StoredColumn::CustomerStreet;
    case ColumnId::CustomerPostcode:
        return StoredColumn::CustomerPostcode;
    case ColumnId::CustomerTown:
        return StoredColumn::CustomerTown;
    case ColumnId::CustomerPhone:
        return StoredColumn::CustomerPhone;
    case ColumnId::CustomerFax:
        return StoredColumn::CustomerFax;
    case ColumnId::CustomerNumber:
        return StoredColumn::CustomerNumber;
    case ColumnId::CustomerMeterNumber:
        return StoredColumn::CustomerMeterNumber;
    case ColumnId::CustomerOldMeterNumber:
        return StoredColumn::CustomerOldMeterNumber;
    case ColumnId::ClientName:
        return StoredColumn::ClientName;
    case ColumnId::TestKindNumber:
        return StoredColumn::TestKindNumber;
    case ColumnId::TestKindName:
        return StoredColumn::TestKindName;
    case ColumnId::InspectorName:
        return StoredColumn::InspectorName;
    case ColumnId::TestCustomerNumber:
        return StoredColumn::TestCustomerNumber;
    case ColumnId::TestKind:
        return StoredColumn::TestKind;
    case ColumnId::Pressure:
        return StoredColumn::Pressure;
    case ColumnId::EndPressure:
        return StoredColumn::EndPressure;
    case ColumnId::Flow:
        return StoredColumn::Flow;
    case ColumnId::TestDate:
        return StoredColumn::TestDate;
    case ColumnId::Inspector:
        return StoredColumn::Inspector;
    case ColumnId::PressureCurve:
        return StoredColumn::PressureCurve;
    case ColumnId::FlowCurve:
        return StoredColumn::FlowCurve;
    case ColumnId::Client:
        return StoredColumn::Client;
    case ColumnId::FactoryNumber:
        return StoredColumn::FactoryNumber;
    case ColumnId::Duration:
        return StoredColumn::Duration;
    case ColumnId::Remark:
        return StoredColumn::Remark;
    case ColumnId::Finding:
        return StoredColumn::Finding;
    case ColumnId::GasType:
        return StoredColumn::GasType;
    case ColumnId::NewTest:
        return StoredColumn::NewTest;
    case ColumnId::FlowPressure:
        return StoredColumn::FlowPressure;
    case ColumnId::StaticPressure:
        return StoredColumn::StaticPressure;
    case ColumnId::RegulatorPressure:
        return StoredColumn::RegulatorPressure;
    case ColumnId::ZeroShutOffFinding:
        return StoredColumn::ZeroShutOffFinding;
    case ColumnId::GasShortageFinding:
        return StoredColumn::GasShortageFinding;
    case ColumnId::TestMeterNumber:
        return StoredColumn::TestMeterNumber;
    case ColumnId::PipeVolume:
        return StoredColumn::PipeVolume;
    case ColumnId::MeasuringTime:
        return StoredColumn::MeasuringTime;
    case ColumnId::ReferencePressure:
        return StoredColumn::ReferencePressure;
    case ColumnId::LeakRate:
        return StoredColumn::LeakRate;
    case ColumnId::MeasurementOrCustomerNumber:
        break;
    }
    return {};
}

const QString &columnCaption(ColumnId id)
{
    const ColumnCaptions &c = columnCaptions();
    switch (id) {
    case ColumnId::CustomerName1:
        return c.capName1;
    case ColumnId::CustomerName2:
        return c.capName2;
    case ColumnId::CustomerStreet:
        return c.capStrasse;
    case ColumnId::CustomerPostcode:
        return c.capPLZ;
    case ColumnId::CustomerTown:
        return c.capOrt;
    case ColumnId::CustomerPhone:
        return c.capTelefon;
    case ColumnId::CustomerFax:
        return c.capFax;
    case ColumnId::CustomerNumber:
        return c.capAdsKundenNr;
    case ColumnId::CustomerMeterNumber:
        return c.capAdsZaehlerNr;
    case ColumnId::CustomerOldMeterNumber:
        return c.capAdsZaehlerNrAlt;
    case ColumnId::ClientName:
        return c.capAuftraggeberListe;
    case ColumnId::TestKindNumber:
        return c.capPruefartNr;
    case ColumnId::TestKindName:
        return c.capPruefbezeichnung;
    case ColumnId::InspectorName:
        return c.capPrueferName;
    case ColumnId::TestCustomerNumber:
        return c.capKundenNr;
    case ColumnId::MeasurementOrCustomerNumber:
        return c.capMessNrKundenNr;
    case ColumnId::TestKind:
        return c.capPruefart;
    case ColumnId::Pressure:
        return c.capDruck;
    case ColumnId::EndPressure:
        return c.capEndDruck;
    case ColumnId::Flow:
        return c.capFluss;
    case ColumnId::TestDate:
        return c.capDatum;
    case ColumnId::Inspector:
        return c.capPruefer;
    case ColumnId::PressureCurve:
        return c.capDruckkurve;
    case ColumnId::FlowCurve:
        return c.capFlusskurve;
    case ColumnId::Client:
        return c.capAuftraggeber;
    case ColumnId::FactoryNumber:
        return c.capFabNr;
    case ColumnId::Duration:
        return c.capDauer;
    case ColumnId::Remark:
        return c.capBemerkung;
    case ColumnId::Finding:
        return c.capBefund;
    case ColumnId::GasType:
        return c.capGasart;
    case ColumnId::NewTest:
        return c.capNeuePruefung;
    case ColumnId::FlowPressure:
        return c.capFliessdruck;
    case ColumnId::StaticPressure:
        return c.capRuhedruck;
    case ColumnId::RegulatorPressure:
        return c.capSAVDruck;
    case ColumnId::ZeroShutOffFinding:
        return c.capBefundNullabschluss;
    case ColumnId::GasShortageFinding:
        return c.capBefundGMSicherung;
    case ColumnId::TestMeterNumber:
        return c.capZaehlerNr;
    case ColumnId::PipeVolume:
        return c.capLeitungsVol;
    case ColumnId::MeasuringTime:
        return c.capMesszeit;
    case ColumnId::ReferencePressure:
        return c.capRefDruck;
    case ColumnId::LeakRate:
        return c.capLeckrate;
    }
    Q_UNREACHABLE();
    return c.capName1;
}

std::optional<ColumnId> columnIdOfCaption(const QString &caption)
{
    // From the last id to the first, so that a title shared by a customer and a test column
    // names the test's.
    for (int id = int(lastColumnId); id >= 0; --id) {
        if (columnCaption(ColumnId(id)) == caption)
            return ColumnId(id);
    }
    return std::nullopt;
}
