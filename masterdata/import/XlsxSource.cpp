/*
 * Reads an Excel workbook in the zipped XML format through libzip and QXmlStreamReader. The
 * constructor opens the archive and, through readSheetList, maps each sheet name to its XML part
 * using the workbook's relationships. readTable finds the sheet, loads the shared strings on first
 * use and streams the sheet's cells into a SheetGrid. It refuses the file as damaged on any
 * malformed reference, index or XML. Every part is read whole through entry, bounded by
 * largestPart.
 */
#include "masterdata/import/XlsxSource.h"

#include "text/StringTable.h"
#include "masterdata/import/CellText.h"
#include "masterdata/import/SheetGrid.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Larger parts are not what a customer list holds; refusing them keeps a damaged or hostile
// archive from claiming all memory.
constexpr zip_uint64_t largestPart = 256 * 1024 * 1024;
// Upper limit on the grid area. It is checked after every cell, since the sheet's size is only
// known as it is read.
constexpr qint64 largestSheet = 20'000'000;

// "AB12" -> column 27 and row 12 (both from 1); false for anything else.
bool parseReference(QStringView reference, int *row, int *column)
{
    // Takes up to three letters as a base-26 number with A as 1, so "AA5" gives 1·26 + 1 = 27 and
    // row 5. A fourth letter is left for toInt, which then fails, and a reference without letters
    // fails too. Columns above 16384 and rows outside 1-1048576 are refused.
    qsizetype i = 0;
    int c = 0;
    while (i < reference.size() && reference.at(i).isLetter() && i < 3)
        c = c * 26 + (reference.at(i++).toUpper().unicode() - u'A' + 1);
    bool ok = false;
    const int r = reference.sliced(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || c > 16384 || r > 1048576)
        return false;
    *row = r;
    *column = c;
    return true;
}

// The text of a string item (<si> or <is>): its <t> elements, without phonetic runs.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    // Reads until the end tag of the element it was called on, which normally leaves the caller's
    // reader on that end tag. All <t> texts are joined, so the runs of rich text come out as one
    // string.
    const QString endName = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == endName)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText();
    }
    return text;
}

} // namespace

XlsxSource::XlsxSource(const QString &filePath)
    : ImportSource(filePath)
{
    int error = 0;
    // ZIP_CHECKCONS asks libzip to run consistency checks on the archive at open.
    m_zip = zip_open(QFile::encodeName(filePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                     &error);
    if (!m_zip) {
        // Open, read and missing-file errors give libzip's text for the system reason; every other
        // code means the file is not a usable archive.
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, error);
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&zipError));
            zip_error_fini(&zipError);
            fail(reason);
        }
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    }
    try {
        readSheetList();
    } catch (...) {
        // A constructor that throws gets no destructor call: the archive is closed here.
        zip_discard(m_zip);
        throw;
    }
}

XlsxSource::~XlsxSource()
{
    if (m_zip)
        zip_discard(m_zip);
}

QByteArray XlsxSource::entry(const QString &name)
{
    const QByteArray entryName = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing part, one of unknown size or one larger than largestPart refuses the workbook
    // before any memory is taken for it.
    if (zip_stat(m_zip, entryName.constData(), 0, &stat) != 0)
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > largestPart)
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    zip_file_t *file = zip_fopen(m_zip, entryName.constData(), 0);
    if (!file)
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    zip_int64_t done = 0;
    // zip_fread may return less than asked, so the read repeats until the part's size is in; an
    // error or an early end leaves done short.
    while (done < zip_int64_t(stat.size)) {
        const zip_int64_t read = zip_fread(file, content.data() + done, stat.size - done);
        if (read <= 0)
            break;
        done += read;
    }
    // Reading on to the end lets the archive check the part's checksum.
    char extra;
    // The part is sound only when exactly its stated size was read and a further read finds the
    // end.
    const bool sound = done == zip_int64_t(stat.size) && zip_fread(file, &extra, 1) == 0;
    zip_fclose(file);
    if (!sound)
        fail(resString(TextId::ErrorFileIncomplete));
    return content;
}

void XlsxSource::readSheetList()
{
    // Maps relationship ids to part paths inside the archive. An absolute target
    // "/xl/worksheets/a.xml" loses its slash; a relative one, "worksheets/a.xml", becomes
    // "xl/worksheets/a.xml".
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                QString target = xml.attributes().value(QLatin1String("Target")).toString();
                target = target.startsWith(u'/') ? target.mid(1)
                                                 : QStringLiteral("xl/") + target;
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
            }
        }
        // Malformed XML in either part refuses the workbook.
        if (xml.hasError())
            fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    }
    QXmlStreamReader xml(entry(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet") {
            const QXmlStreamAttributes attributes = xml.attributes();
            QString id;
            // The relationship id is the sheet attribute whose local name is id, in whatever
            // namespace. A sheet whose id has no relationship refuses the workbook.
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            }
            const QString part = targets.value(id);
            if (part.isEmpty())
                fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
            // Sheets keep the workbook's order, which is the order tableNames reports.
            m_sheets.append({attributes.value(QLatin1String("name")).toString(), part});
        }
    }
    if (xml.hasError())
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
}

void XlsxSource::readSharedStrings()
{
    // Runs once per source, since the flag is set before reading. A workbook without a
    // shared-strings part leaves the list empty, so any shared-string cell then fails its index
    // check.
    if (m_sharedStringsRead)
        return;
    m_sharedStringsRead = true;
    if (zip_name_locate(m_zip, "xl/sharedStrings.xml", 0) < 0)
        return; // a workbook of numbers and inline strings only
    QXmlStreamReader xml(entry(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            m_sharedStrings << stringItem(xml);
    }
    if (xml.hasError())
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
}

QStringList XlsxSource::tableNames()
{
    QStringList names;
    for (const Sheet &sheet : std::as_const(m_sheets))
        names << sheet.name + u'$';
    return names;
}

ImportTable XlsxSource::readTable(const QString &name)
{
    // Case-insensitive; a name with or without the trailing '$' matches, and the first sheet in
    // order wins.
    auto sheet = std::find_if(m_sheets.cbegin(), m_sheets.cend(), [&name](const Sheet &s) {
        return (s.name + u'$').compare(name, Qt::CaseInsensitive) == 0
               || s.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (sheet == m_sheets.cend())
        fail(resString(TextId::ErrorTableNotInFile).arg(name));
    readSharedStrings();
    const auto damaged = [this] {
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Excel")));
    };

    SheetGrid grid;
    QXmlStreamReader xml(entry(sheet->part));
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A row's r attribute sets the row. Without one, the previous row plus one is used,
        // starting from 0, so the first row becomes 1. The column restarts at 0, so the first cell
        // without a reference lands in column 1.
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
            if (row < 1 || row > 1048576)
                damaged();
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // A cell reference sets the row and column for this cell and moves the column on for later
        // cells without one: after C3, a cell with no r lands in column 4. The row from the
        // reference is used for this cell only.
        int cellRow = row;
        if (attributes.hasAttribute(QLatin1String("r"))) {
            if (!parseReference(attributes.value(QLatin1String("r")), &cellRow, &column))
                damaged();
        } else {
            ++column;
        }
        const QString type = attributes.value(QLatin1String("t")).toString();
        QString value;
        QString inlineText;
        // Reads the cell's children up to its end tag. <v> holds the value or shared-string index
        // and <is> an inline string; anything else, such as a formula, is skipped. A self-closing
        // cell gives an empty value and empty text.
        while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.name() == u"is")
                inlineText = stringItem(xml);
            else
                xml.skipCurrentElement();
        }
        QString text;
        // Type s looks up the shared string by index, and b gives True only for "1". No type or n
        // formats a parsable number with CellText::number and keeps any other text as it is; the
        // remaining types keep the raw value.
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= m_sharedStrings.size())
                damaged();
            text = m_sharedStrings.at(index);
        } else if (type == u"inlineStr") {
            text = inlineText;
        } else if (type == u"b") {
            text = value == u"1" ? QStringLiteral("True") : QStringLiteral("False");
        } else if (type.isEmpty() || type == u"n") {
            bool ok = false;
            const double number = value.toDouble(&ok);
            text = ok ? CellText::number(number) : value;
        } else {
            text = value; // str (formula result), e (error value), d (date as text)
        }
        grid.set(cellRow, column, text);
        // Checked after each cell, so a sheet is refused as soon as its area passes largestSheet.
        if (grid.area() > largestSheet)
            damaged();
    }
    if (xml.hasError())
        damaged();
    return grid.table();
}
