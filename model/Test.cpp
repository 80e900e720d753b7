#include "model/Test.h"

#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "model/TestKind.h"
#include "database/ColumnCaptions.h"
#include "database/Recordset.h"
#include "text/ValueText.h"

#include <QVariant>

namespace {

// A stored code; a text that is no integer counts as no code.
std::optional<int> codeOf(const QVariant &value)
{
    bool ok = false;
    const int code = value.toInt(&ok);
    return value.isNull() || !ok ? std::nullopt : std::optional<int>(code);
}

} // namespace

Test Test::fromInstrument()
{
    Test test;
    test.kind = storedCode(TestKind::Serviceability);
    test.startPressure = 0;
    test.endPressure = 0;
    test.flow = 0;
    test.finding = noFindingCode;
    test.flowPressure = NotMeasured;
    test.staticPressure = NotMeasured;
    test.safetyValvePressure = NotMeasured;
    test.zeroShutOffFinding = noFindingCode;
    test.lowFlowSafetyFinding = noFindingCode;
    return test;
}

Test Test::fromRecordset(const Recordset &list)
{
    const ColumnCaptions &c = columnCaptions();
    const auto value = [&list](const QString &caption) {
        const int index = list.fieldIndex(caption);
        return index < 0 ? QVariant() : list.value(index);
    };
    const auto text = [&value](const QString &caption) { return value(caption).toString(); };
    // Numbers stored as text read with either decimal separator.
    const auto number = [&value](const QString &caption) {
        return ValueText::parse(value(caption));
    };

    Test test;
    test.kind = codeOf(value(c.capPruefart));
    test.date = value(c.capDatum).toDateTime();
    test.customerNumber = text(c.capKundenNr);
    test.meterNumber = text(c.capZaehlerNr);
    test.instrumentNumber = text(c.capFabNr);
    test.inspector = text(c.capPruefer);
    test.client = text(c.capAuftraggeber);
    test.remark = text(c.capBemerkung);
    test.gasType = text(c.capGasart);
    test.newTest = value(c.capNeuePruefung).toBool();
    test.startPressure = number(c.capDruck);
    test.endPressure = number(c.capEndDruck);
    test.flow = number(c.capFluss);
    test.flowPressure = number(c.capFliessdruck);
    test.staticPressure = number(c.capRuhedruck);
    test.safetyValvePressure = number(c.capSAVDruck);
    test.finding = codeOf(value(c.capBefund));
    test.zeroShutOffFinding = codeOf(value(c.capBefundNullabschluss));
    test.lowFlowSafetyFinding = codeOf(value(c.capBefundGMSicherung));
    test.pipeVolume = text(c.capLeitungsVol);
    test.measuringTime = text(c.capMesszeit);
    test.referencePressure = text(c.capRefDruck);
    test.leakRate = text(c.capLeckrate);
    test.pressureCurve = text(c.capDruckkurve);
    test.flowCurve = text(c.capFlusskurve);
    test.duration = int16_t(value(c.capDauer).toInt());
    test.customer.name1 = text(c.capName1);
    test.customer.name2 = text(c.capName2);
    test.customer.street = text(c.capStrasse);
    test.customer.postcode = text(c.capPLZ);
    test.customer.town = text(c.capOrt);
    test.customer.meterNumber = text(c.capAdsZaehlerNr);
    test.customer.formerMeterNumber = text(c.capAdsZaehlerNrAlt);
    return test;
}
