#pragma once

#include "database/ColumnId.h"
#include "text/Localisation.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// How the stored values of a tests column read. The grid shows a code it does not know as
// stored; printed lists leave it empty. Numbers and dates read as ValueText writes them for
// people.
enum class ColumnFormat {
    None,
    Finding,        // 0 OK, 1 bOK, 2 nOK, 3 and 4 Messabbruch, 255 nothing
    GasMeterSafety, // 0 OK, 2 nOK, 3 fehlt, 255 nothing
    ZeroClosure,    // 0 OK, 2 nOK, 3 entfällt, 255 nothing
    MissingValue,   // NotMeasured: nothing
    TestKind,       // 0-3 by name
    StoredNumber,   // a number kept as text; a text that is no number as it is
};

// The format of a column of the tests list; None for a field that holds no known column.
ColumnFormat columnFormatOf(std::optional<ColumnId> column);

QString GridText(ColumnFormat format, const QVariant &stored,
                 const QLocale &locale = programLocale());
QString PrintText(ColumnFormat format, const QVariant &stored,
                  const QLocale &locale = programLocale());
