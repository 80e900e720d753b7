/*
 * Reads a legacy Excel workbook through FreeXL. The constructor opens the file and keeps the
 * worksheet names in order, and the handle stays open for readTable. readTable selects a sheet by
 * name, checks its size, turns each cell into text and lets SheetGrid build the table. Sheets are
 * offered with a '$' suffix and found with or without it.
 */
#include "masterdata/import/XlsSource.h"

#include "text/StringTable.h"
#include "masterdata/import/CellText.h"
#include "masterdata/import/SheetGrid.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

// Upper limit on rows times columns of one sheet, checked before any cell is read.
constexpr qint64 largestSheet = 20'000'000;

// Integers print as decimal, and doubles go through CellText::number. Text, date and time cells
// take the library's text, or empty text if it is null; every other cell type, such as an empty
// cell, gives empty text.
QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellText::number(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

XlsSource::XlsSource(const QString &filePath)
    : ImportSource(filePath)
{
    QFileInfo info(filePath);
    // For a missing or unreadable path, the file is opened with QFile only to get the system's
    // reason for the message.
    if (!info.isFile() || !info.isReadable()) {
        QFile file(filePath);
        file.open(QIODevice::ReadOnly);
        fail(file.errorString());
    }
    // A failed open may still have set the handle, so it is closed and cleared before the throw.
    if (freexl_open(QFile::encodeName(filePath).constData(), &m_handle) != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        damaged();
    }
    try {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            damaged();
        // Indices above 0xFFFF are not asked for, since the library takes the index as unsigned
        // short. A null name is kept as an empty string, so positions stay aligned with sheet
        // indices.
        for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(index), &name)
                != FREEXL_OK)
                damaged();
            m_sheets << (name ? QString::fromUtf8(name) : QString());
        }
    } catch (...) {
        // A constructor that throws gets no destructor call: the workbook is closed here.
        freexl_close(m_handle);
        throw;
    }
}

XlsSource::~XlsSource()
{
    if (m_handle)
        freexl_close(m_handle);
}

void XlsSource::damaged() const
{
    fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
}

QStringList XlsSource::tableNames()
{
    QStringList names;
    for (const QString &sheet : std::as_const(m_sheets))
        names << sheet + u'$';
    return names;
}

ImportTable XlsSource::readTable(const QString &name)
{
    qsizetype index = -1;
    // Case-insensitive; the first sheet that matches with or without the '$' wins, and its
    // position is the library's sheet index.
    for (qsizetype i = 0; i < m_sheets.size() && index < 0; ++i) {
        if ((m_sheets.at(i) + u'$').compare(name, Qt::CaseInsensitive) == 0
            || m_sheets.at(i).compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0)
        fail(resString(TextId::ErrorTableNotInFile).arg(name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The product is taken in 64 bits: 100,000 rows of 300 columns makes 30,000,000 cells, which
    // is refused as damaged.
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK
        || qint64(rows) * columns > largestSheet)
        damaged();
    SheetGrid grid;
    // Every cell of the reported rectangle is read, empty ones included, and any failing cell
    // refuses the whole sheet.
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(m_handle, row, column, &cell) != FREEXL_OK)
                damaged();
            grid.set(int(row), int(column), cellText(cell));
        }
    }
    return grid.table();
}
