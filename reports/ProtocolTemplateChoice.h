#pragma once

#include "model/TestKind.h"
#include "reports/CellRectangle.h"

#include <QString>

#include <optional>

// Which protocol template a test reads and where its logo and charts go.
//
// The file is base name + language number + suffix: "Leckmengen", "Vorprüfung",
// "Hauptprüfung" or "Reglerprüfung" by test kind; "_TRGI8696.vts" for tests before 1 May 2008
// (old rules); for a Gebrauchsfähigkeitsprüfung with a line volume "_G5952.vts" when the
// reference pressure reads 23 mbar, else "_VP952.vts"; otherwise ".vts".
struct ProtocolTemplateChoice
{
    enum class LeakMethod { None, G5952, VP952 };

    std::optional<TestKind> kind; // nothing: a kind without a protocol
    bool oldRules = false;
    bool lineVolumeSet = false;
    LeakMethod method = LeakMethod::None;
    QString baseName;
    QString suffix;
    std::optional<CellRectangle> logo;
    std::optional<CellRectangle> pressureChart;
    std::optional<CellRectangle> flowChart;

    bool hasTemplate() const { return !baseName.isEmpty(); }
    QString fileName(int languageNo) const;
};

struct Test;

ProtocolTemplateChoice ChooseProtocolTemplate(const Test &test);

// The leak rate method of a serviceability test with a line volume, by its reference pressure
// as it reads with one decimal, cut to its integer part: 22.96 reads "23,0" and counts as 23,
// 22.5 counts as 22; no value counts as 0.
ProtocolTemplateChoice::LeakMethod LeakMethodOf(std::optional<double> referencePressure);
