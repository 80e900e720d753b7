#pragma once

#include "model/Finding.h"
#include "model/TestKind.h"
#include "text/TextId.h"

#include <QColor>
#include <QString>
#include <QVariant>

// How a test's codes read: finding 0 "OK", 1 "bOK", 2 "nOK", 3 and 4 "Messabbruch"; test kinds
// 0-3 by name. Other codes give an empty text.
QString FindingText(const QVariant &befund);
QString TestKindText(const QVariant &pruefart);
QString TestKindText(std::optional<TestKind> kind);

// The names of a test kind and of a finding as the statistics grid and its choices show them;
// an unstable test reads as aborted. A check finding names only OK and not OK here: what an
// omitted check reads as depends on the check.
TextId testKindName(TestKind kind);
TextId gridFindingName(Finding finding);
TextId gridCheckFindingName(CheckFinding check);

// The grid's columns show an unknown code as stored (a finding of 255 as nothing).
QString GridFindingText(const QVariant &befund);
QString GridTestKindText(const QVariant &pruefart);

// The colour of a finding marker: green, yellow, red, white; invalid for "no finding" (the
// marker then takes the frame's colour without border).
QColor FindingColour(const QVariant &befund);
