#pragma once

#include "text/Localisation.h"

#include <QLocale>
#include <QString>

struct TestQuery;

// The page header of a printed tests list, in the header codes of HeaderFooterText: the date
// on the right, the bold title naming the data base, then one line per criterion in use in a
// fixed-pitch font.
QString MakeHeader(const TestQuery &query, const QLocale &locale = programLocale());
