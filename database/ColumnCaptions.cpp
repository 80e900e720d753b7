/*
 * Fills one file-local ColumnCaptions from the string table and hands it out by const reference.
 * LoadColumnCaptions assigns all 41 fields on each call, so calling it again after a language
 * change replaces every caption. Until the first call, every field is an empty QString.
 */
#include "database/ColumnCaptions.h"

#include "text/StringTable.h"

namespace {

// The single instance that columnCaptions() returns. It lives for the whole run, so references
// handed out to callers stay valid.
ColumnCaptions captions;

} // namespace

void LoadColumnCaptions()
{
    captions.capName1 = resString(TextId::ColumnName1);
    captions.capName2 = resString(TextId::ColumnName2);
    captions.capStrasse = resString(TextId::ColumnStreet);
    captions.capPLZ = resString(TextId::ColumnZipCode);
    captions.capOrt = resString(TextId::ColumnTown);
    captions.capTelefon = resString(TextId::ColumnPhone);
    captions.capFax = resString(TextId::ColumnFax);
    captions.capAdsKundenNr = resString(TextId::ColumnCustomerNumber);
    captions.capAdsZaehlerNr = resString(TextId::ColumnCurrentMeterNumber);
    captions.capAdsZaehlerNrAlt = resString(TextId::ColumnPreviousMeterNumber);
    captions.capAuftraggeberListe = resString(TextId::ColumnClient);
    captions.capPruefartNr = resString(TextId::ColumnTestTypeCode);
    captions.capPruefbezeichnung = resString(TextId::ColumnTestType);
    captions.capPrueferName = resString(TextId::ColumnName);
    // Same text id as capAdsKundenNr, so the customer list's and the tests list's customer-number
    // columns carry the same title. capAuftraggeberListe and capAuftraggeber likewise share
    // ColumnClient.
    captions.capKundenNr = resString(TextId::ColumnCustomerNumber);
    captions.capMessNrKundenNr = resString(TextId::ColumnTestOrCustomerNumber);
    // Shares ColumnTestType with capPruefbezeichnung, so these two fields hold equal strings.
    captions.capPruefart = resString(TextId::ColumnTestType);
    captions.capDruck = resString(TextId::ColumnStartPressure);
    captions.capEndDruck = resString(TextId::ColumnEndPressure);
    captions.capFluss = resString(TextId::ColumnFlow);
    captions.capDatum = resString(TextId::ColumnTestDate);
    captions.capPruefer = resString(TextId::ColumnInspector);
    captions.capDruckkurve = resString(TextId::ColumnPressureCurve);
    captions.capFlusskurve = resString(TextId::ColumnFlowCurve);
    captions.capAuftraggeber = resString(TextId::ColumnClient);
    captions.capFabNr = resString(TextId::ColumnSerialNumber);
    captions.capDauer = resString(TextId::ColumnTestDuration);
    captions.capBemerkung = resString(TextId::ColumnRemarks);
    captions.capBefund = resString(TextId::ColumnFinding);
    captions.capGasart = resString(TextId::ColumnGasType);
    captions.capNeuePruefung = resString(TextId::ColumnNewTest);
    captions.capFliessdruck = resString(TextId::ColumnFlowPressure);
    captions.capRuhedruck = resString(TextId::ColumnStaticPressure);
    captions.capSAVDruck = resString(TextId::ColumnSafetyShutOffTest);
    captions.capBefundNullabschluss = resString(TextId::ColumnLockUp);
    captions.capBefundGMSicherung = resString(TextId::ColumnLowPressureCutoff);
    captions.capZaehlerNr = resString(TextId::ColumnTestMeterNumber);
    captions.capLeitungsVol = resString(TextId::PipeVolume);
    captions.capMesszeit = resString(TextId::MeasuringTime);
    captions.capRefDruck = resString(TextId::ReferencePressure);
    captions.capLeckrate = resString(TextId::LeakRate);
}

// Returns a reference, not a copy, so a later LoadColumnCaptions changes what holders of the
// reference already see.
const ColumnCaptions &columnCaptions()
{
    return captions;
}
