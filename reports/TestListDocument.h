#pragma once

#include "database/ColumnId.h"
#include "reports/ListDocument.h"
#include "text/Localisation.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class Recordset;

// The printed text of a tests-list cell: test kinds and findings by name, regulator pressures
// at their "not measured" mark as empty cells, other values as they read.
QString TestListCellText(std::optional<ColumnId> column, const QVariant &value,
                         const QLocale &locale = programLocale());

// The tests list as a printed list: the given fields of the list (in grid order), one row per
// test in the list's filter and sort order, on A4 with the header text, "Seite" and the page
// number with the page count in the footer. The list's own position is left alone.
std::unique_ptr<ListDocument> BuildTestList(Recordset &list, const QList<int> &fields,
                                            const QString &header, bool landscape = false,
                                            const QLocale &locale = programLocale());
