/*
 * Picks the template file and the logo and chart positions for one test. ChooseProtocolTemplate
 * fills a ProtocolTemplateChoice in three steps. The test kind gives the base name. The test date
 * and whether a line volume parses give the suffix. The same flags then pick the rectangles.
 * fileName joins the parts once the caller knows the language number. A kind without a protocol
 * returns early with an empty base name, so hasTemplate() is false and nothing else is set.
 */
#include "reports/ProtocolTemplateChoice.h"

#include "model/Test.h"
#include "text/ValueText.h"

#include <cmath>

QString ProtocolTemplateChoice::fileName(int languageNo) const
{
    // For example, "Leckmengen", language 2 and "_G5952.vts" give "Leckmengen2_G5952.vts".
    return baseName + QString::number(languageNo) + suffix;
}

ProtocolTemplateChoice::LeakMethod LeakMethodOf(std::optional<double> referencePressure)
{
    // Rounding to one decimal comes before truncation: 23.94 gives 239.4, which rounds to 239,
    // then 23.9, which truncates to 23.
    const int bar =
        referencePressure ? int(std::trunc(std::round(*referencePressure * 10) / 10)) : 0;
    return bar == 23 ? ProtocolTemplateChoice::LeakMethod::G5952
                     : ProtocolTemplateChoice::LeakMethod::VP952;
}

ProtocolTemplateChoice ChooseProtocolTemplate(const Test &test)
{
    ProtocolTemplateChoice choice;
    choice.kind = testKindOf(test.kind);
    // Leaves baseName, suffix and all rectangles empty.
    if (!choice.kind)
        return choice;
    switch (*choice.kind) {
    case TestKind::Serviceability: choice.baseName = QStringLiteral("Leckmengen"); break;
    case TestKind::Load: choice.baseName = QStringLiteral("Vorprüfung"); break;
    case TestKind::Tightness: choice.baseName = QStringLiteral("Hauptprüfung"); break;
    case TestKind::Regulator: choice.baseName = QStringLiteral("Reglerprüfung"); break;
    }
    // An invalid date counts as new rules.
    choice.oldRules = test.date.isValid() && test.date.date() < QDate(2008, 5, 1);
    // Stored as text with the separator of the machine that stored it: "2,5" as well as "2.5".
    choice.lineVolumeSet = ValueText::parse(test.pipeVolume).has_value();

    if (choice.oldRules) {
        choice.suffix = QStringLiteral("_TRGI8696.vts");
    } else if (choice.kind == TestKind::Serviceability && choice.lineVolumeSet) {
        // Only this branch sets method, so under old rules or without a line volume it stays None.
        choice.method = LeakMethodOf(ValueText::parse(test.referencePressure));
        const bool g5952 = choice.method == ProtocolTemplateChoice::LeakMethod::G5952;
        choice.suffix = g5952 ? QStringLiteral("_G5952.vts") : QStringLiteral("_VP952.vts");
    } else {
        choice.suffix = QStringLiteral(".vts");
    }

    const bool wideLogo = !choice.oldRules && choice.lineVolumeSet;
    switch (*choice.kind) {
    case TestKind::Serviceability:
        choice.logo = wideLogo ? CellRectangle{10, 1, 14, 7} : CellRectangle{10, 1, 12, 7};
        choice.pressureChart = CellRectangle{1, 32, 8, 43};
        // Load and tightness tests get no flow chart. Regulator tests get no chart at all.
        choice.flowChart = choice.lineVolumeSet ? CellRectangle{8, 32, 14, 43}
                                                : CellRectangle{8, 32, 12, 43};
        break;
    case TestKind::Load:
    case TestKind::Tightness:
        choice.logo = wideLogo ? CellRectangle{10, 1, 14, 7} : CellRectangle{10, 1, 12, 7};
        choice.pressureChart = CellRectangle{1, 30, 12, 43};
        break;
    case TestKind::Regulator:
        choice.logo = CellRectangle{14, 1, 18, 7};
        break;
    }
    return choice;
}
