#pragma once

#include <QStringList>

class ExportGrid;
struct TestQuery;

// The lines of the list export: the criteria of the query, then the heading "Prüfungen", the
// captions of the visible grid columns and one line per listed test with the texts the grid
// shows, each field followed by ";", and a closing empty line.
QStringList ListExportLines(const TestQuery &query, const ExportGrid &grid);
