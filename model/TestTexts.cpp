/*
 * Turns a test's stored finding and test-kind codes into display texts, statistics text ids and a
 * marker colour. Each QVariant goes through storedCodeOrZero or storedCodeOf, then findingOf or
 * testKindOf. A code neither of these knows gives an empty text or an invalid colour, and the Grid
 * variants then show the stored value itself. Aborted and Unstable share one text, one statistics
 * name and white.
 */
#include "model/TestTexts.h"

#include "model/StoredCode.h"
#include "model/Finding.h"
#include "model/TestKind.h"
#include "text/StringTable.h"

QString FindingText(const QVariant &befund)
{
    const std::optional<Finding> finding = findingOf(storedCodeOrZero(befund));
    if (!finding)
        return {};
    switch (*finding) {
    case Finding::Ok: return resString(TextId::FindingOk);
    case Finding::OkWithReservation: return resString(TextId::FindingConditionallyOk);
    case Finding::NotOk: return resString(TextId::FindingNotOk);
    case Finding::Aborted:
    case Finding::Unstable: return resString(TextId::FindingAborted);
    }
    // Reached only by a Finding value that none of the cases names.
    return {};
}

QString TestKindText(const QVariant &pruefart)
{
    return TestKindText(testKindOf(storedCodeOf(pruefart)));
}

QString TestKindText(std::optional<TestKind> kind)
{
    return kind ? resString(testKindName(*kind)) : QString();
}

TextId testKindName(TestKind kind)
{
    switch (kind) {
    case TestKind::Serviceability: return TextId::TestKindWorkingOrder;
    case TestKind::Load: return TextId::TestKindPreliminary;
    case TestKind::Tightness: return TextId::TestKindMain;
    case TestKind::Regulator: return TextId::TestKindRegulatorInspection;
    }
    // Reached only by a TestKind value the switch does not name.
    return TextId::TestKindWorkingOrder;
}

TextId gridFindingName(Finding finding)
{
    switch (finding) {
    case Finding::Ok: return TextId::StatisticsFindingOk;
    case Finding::OkWithReservation: return TextId::StatisticsFindingConditionallyOk;
    case Finding::NotOk: return TextId::StatisticsFindingNotOk;
    case Finding::Aborted:
    case Finding::Unstable: return TextId::StatisticsFindingAborted;
    }
    return TextId::StatisticsFindingAborted;
}

TextId gridCheckFindingName(CheckFinding check)
{
    return check == CheckFinding::Ok ? TextId::StatisticsFindingOk : TextId::StatisticsFindingNotOk;
}

QString GridFindingText(const QVariant &befund)
{
    const std::optional<int> code = storedCodeOf(befund);
    // Unlike FindingText, a value that holds no stored code gives an empty text here, and so does
    // noFindingCode.
    if (!code || *code == noFindingCode)
        return {};
    // A known finding reads as FindingText gives it; any other code is shown as the variant's own
    // text.
    return findingOf(code) ? FindingText(befund) : befund.toString();
}

QString GridTestKindText(const QVariant &pruefart)
{
    const QString text = TestKindText(pruefart);
    // An unknown kind has an empty text, so it shows as stored.
    return text.isEmpty() ? pruefart.toString() : text;
}

QColor FindingColour(const QVariant &befund)
{
    const std::optional<Finding> finding = findingOf(storedCodeOrZero(befund));
    if (!finding)
        return {};
    switch (*finding) {
    case Finding::Ok: return QColor(0, 255, 0);
    case Finding::OkWithReservation: return QColor(255, 255, 0);
    case Finding::NotOk: return QColor(255, 0, 0);
    case Finding::Aborted:
    case Finding::Unstable: return Qt::white;
    }
    return {};
}
