/*
 * Builds a Test in two ways. fromInstrument gives the values a test starts with before an
 * instrument fills it. fromRecordset reads the current Recordset row by ColumnId through
 * fieldIndex: codes go through storedCodeOf, measured values through ValueText::parse, and the
 * other fields through toString. measurementText is never read here because it is not stored.
 */
#include "model/Test.h"

#include "model/StoredCode.h"
#include "model/Finding.h"
#include "model/NotMeasured.h"
#include "model/TestKind.h"
#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "text/ValueText.h"

#include <QVariant>

Test Test::fromInstrument()
{
    Test test;
    test.kind = storedCode(TestKind::Serviceability);
    test.startPressure = 0;
    test.endPressure = 0;
    test.flow = 0;
    // Findings start at noFindingCode, so a test never given one shows an empty finding.
    test.finding = noFindingCode;
    // With NotMeasured, isMeasured is false, so a MissingValue column shows these pressures as
    // empty until the instrument sets them.
    test.flowPressure = NotMeasured;
    test.staticPressure = NotMeasured;
    test.safetyValvePressure = NotMeasured;
    test.zeroShutOffFinding = noFindingCode;
    test.lowFlowSafetyFinding = noFindingCode;
    return test;
}

Test Test::fromRecordset(const Recordset &list, Curves curves)
{
    const auto value = [&list, curves](ColumnId column) {
        const bool curve = column == ColumnId::PressureCurve || column == ColumnId::FlowCurve;
        // With Curves::Skip the two curve columns get index -1, so they read as empty text just
        // like columns the list lacks.
        const int index = curve && curves == Curves::Skip ? -1 : fieldIndex(list, column);
        return index < 0 ? QVariant() : list.value(index);
    };
    const auto text = [&value](ColumnId column) { return value(column).toString(); };
    // Numbers stored as text read with either decimal separator.
    const auto number = [&value](ColumnId column) { return ValueText::parse(value(column)); };

    Test test;
    // A null field or a text that is no whole number gives nothing; an unknown code such as 9 is
    // kept as 9.
    test.kind = storedCodeOf(value(ColumnId::TestKind));
    test.date = value(ColumnId::TestDate).toDateTime();
    test.customerNumber = text(ColumnId::TestCustomerNumber);
    test.meterNumber = text(ColumnId::TestMeterNumber);
    test.instrumentNumber = text(ColumnId::FactoryNumber);
    test.inspector = text(ColumnId::Inspector);
    test.client = text(ColumnId::Client);
    test.remark = text(ColumnId::Remark);
    test.gasType = text(ColumnId::GasType);
    test.newTest = value(ColumnId::NewTest).toBool();
    // ValueText::parse reads numbers kept as text with either decimal separator; an empty field
    // gives nothing.
    test.startPressure = number(ColumnId::Pressure);
    test.endPressure = number(ColumnId::EndPressure);
    test.flow = number(ColumnId::Flow);
    test.flowPressure = number(ColumnId::FlowPressure);
    test.staticPressure = number(ColumnId::StaticPressure);
    test.safetyValvePressure = number(ColumnId::RegulatorPressure);
    test.finding = storedCodeOf(value(ColumnId::Finding));
    test.zeroShutOffFinding = storedCodeOf(value(ColumnId::ZeroShutOffFinding));
    test.lowFlowSafetyFinding = storedCodeOf(value(ColumnId::GasShortageFinding));
    // These four stay as the stored text, unparsed, so they keep their exact digits.
    test.pipeVolume = text(ColumnId::PipeVolume);
    test.measuringTime = text(ColumnId::MeasuringTime);
    test.referencePressure = text(ColumnId::ReferencePressure);
    test.leakRate = text(ColumnId::LeakRate);
    test.pressureCurve = text(ColumnId::PressureCurve);
    test.flowCurve = text(ColumnId::FlowCurve);
    // toInt gives 0 for a null or missing field, so duration is 0 then.
    test.duration = int16_t(value(ColumnId::Duration).toInt());
    // The customer fields come from their own column ids and stay empty when the list has no such
    // columns.
    test.customer.name1 = text(ColumnId::CustomerName1);
    test.customer.name2 = text(ColumnId::CustomerName2);
    test.customer.street = text(ColumnId::CustomerStreet);
    test.customer.postcode = text(ColumnId::CustomerPostcode);
    test.customer.town = text(ColumnId::CustomerTown);
    test.customer.meterNumber = text(ColumnId::CustomerMeterNumber);
    test.customer.formerMeterNumber = text(ColumnId::CustomerOldMeterNumber);
    return test;
}
