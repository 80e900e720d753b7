#pragma once

#include "database/ColumnId.h"

#include <QVariant>

#include <optional>

class QAbstractItemModel;
class Recordset;
struct RecordsetField;

// The field of a recordset that holds a column: the one that reads the column's stored column,
// else the one named by the column's title (computed columns, grouped selects and lists held
// in memory). -1 when there is none.
int fieldIndex(const Recordset &recordset, ColumnId id);

// The value of that field in the current row. Throws RuntimeErrorException as
// Recordset::value() does for a name that is no field.
QVariant fieldValue(const Recordset &recordset, ColumnId id);

// Sets that field in the current row, as Recordset::setValue() does.
void setFieldValue(Recordset &recordset, ColumnId id, const QVariant &value);

// The column a field holds: by the stored column it reads, else by its title.
std::optional<ColumnId> columnIdOf(const RecordsetField &field);

// The column a model's column holds: by RecordsetModel::ColumnIdRole where the model gives it,
// else by the column's title (models held in memory). Proxies pass the role through.
std::optional<ColumnId> columnIdOf(const QAbstractItemModel &model, int column);

// The field as a filter or sort text names it: the column's alias between brackets.
QString filterField(ColumnId id);
