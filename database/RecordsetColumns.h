#pragma once

#include "database/ColumnId.h"

#include <QVariant>

class Recordset;

// The field of a recordset that holds a column: the one that reads the column's stored column,
// else the one named by the column's title (computed columns, grouped selects and lists held
// in memory). -1 when there is none.
int fieldIndex(const Recordset &recordset, ColumnId id);

// The value of that field in the current row. Throws RuntimeErrorException as
// Recordset::value() does for a name that is no field.
QVariant fieldValue(const Recordset &recordset, ColumnId id);
