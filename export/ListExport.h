#pragma once

#include "export/ExportFile.h"

#include <QStringList>

class ExportGrid;
struct TestQuery;

// The lines of the list export: the criteria of the query, then the heading "Prüfungen", the
// captions of the visible grid columns and one line per listed test with the texts the grid
// shows, each field followed by ";", and a closing empty line.
QStringList ListExportLines(const TestQuery &query, const ExportGrid &grid);
// The same lines, handed to sink one at a time as the rows are read.
void WriteListExport(const TestQuery &query, const ExportGrid &grid,
                     const ExportFile::LineSink &sink);
