#pragma once

#include "database/ColumnId.h"
#include "model/TestKind.h"

#include <QList>

#include <optional>
#include <utility>

// Which columns of the tests list the statistics grid shows, and how wide.
namespace StatisticsColumns {

// Shown after the data base changed (new or filed tests).
bool shownByDefault(std::optional<ColumnId> column, bool newTests);

// Columns shown (true) or hidden (false) when a test kind is chosen; no kind is the empty
// choice.
QList<std::pair<ColumnId, bool>> forTestKind(std::optional<TestKind> kind);

// Columns the data base always hides, whatever else was chosen: the meter number of the test
// for filed tests, the customer's meter numbers for new tests.
QList<ColumnId> hiddenFor(bool newTests);

// Width in twips; 0 keeps the grid's default.
int widthTwips(std::optional<ColumnId> column);

// Values shown centred (pressures, flow and findings; single-precision fields are centred too).
bool centred(std::optional<ColumnId> column);

} // namespace StatisticsColumns
