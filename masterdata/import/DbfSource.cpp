/*
 * Reads a dBase table file into an ImportTable of text rows. readTable picks the chosen file or a
 * sibling .dbf named by the table, reads it whole and hands the bytes to parse. parse checks the
 * 32-byte header and walks the field descriptors up to the 0x0D terminator to work out each
 * field's offset inside a record. It then turns every record not flagged as deleted into one row.
 * Each field's bytes become text through fieldText by the field's type letter, with character
 * fields and field names decoded by a TextDecoder chosen from the header's language driver byte.
 */
#include "masterdata/import/DbfSource.h"

#include "text/CodePage.h"
#include "text/StringTable.h"
#include "masterdata/import/CellText.h"
#include "masterdata/import/FieldNames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <iconv.h>

namespace {

// Both the file header and each field descriptor are 32 bytes, so descriptor n starts at 32 +
// 32·n; for n = 2 that is offset 96.
constexpr int headerSize = 32;
constexpr int descriptorSize = 32;

// Where a field sits in a record: offset is counted from the record's first byte, and length comes
// from the descriptor.
struct Field
{
    QString name;
    char type;
    int offset;
    int length;
};

// Decodes the 8-bit text of one code page. The Windows pages go through our own tables, the
// DOS pages through the C library's converter.
class TextDecoder
{
public:
    // Values other than the four listed keep the default Windows-1252 table; only the first three
    // take the iconv path.
    explicit TextDecoder(quint8 languageDriver)
    {
        switch (languageDriver) {
        case 0x01: m_dosPage = "CP437"; break;
        case 0x02: m_dosPage = "CP850"; break;
        case 0x64: m_dosPage = "CP852"; break;
        case 0xC8: m_windowsPage = CodePage::Id::Windows1250; break;
        default: break; // 0x03, 0x57-0x59 and unmarked files: Windows-1252
        }
    }

    // Takes the bytes by value because iconv advances a writable input pointer. Four output bytes
    // per input byte always suffice, since each byte of these pages is one character and UTF-8
    // needs at most four bytes for one. If the converter cannot be opened, the bytes are read as
    // Latin-1.
    QString decode(QByteArray bytes) const
    {
        if (!m_dosPage)
            return CodePage::decode(bytes, m_windowsPage);
        iconv_t converter = iconv_open("UTF-8", m_dosPage);
        if (converter == iconv_t(-1))
            return QString::fromLatin1(bytes);
        QByteArray out(bytes.size() * 4, Qt::Uninitialized);
        char *in = bytes.data();
        size_t inLeft = size_t(bytes.size());
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        iconv_close(converter);
        // The text length is the buffer size less the space iconv left unused in outLeft.
        return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
    }

private:
    const char *m_dosPage = nullptr;
    CodePage::Id m_windowsPage = CodePage::Id::Windows1252;
};

// Only the listed first header bytes are accepted; anything else is reported as not a dBase file
// before any offset is read.
bool knownVersion(quint8 version)
{
    switch (version) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43:
    case 0x63: case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

// Gives empty text for blank or unparsable dates, for logical fields holding neither letter set
// (such as '?' or a blank), for integer fields that are not exactly four bytes, and for any type
// not listed.
QString fieldText(const Field &field, const QByteArray &raw, const TextDecoder &decoder)
{
    switch (field.type) {
    case 'C': {
        qsizetype end = raw.size();
        // Drops trailing spaces and NULs only, so leading blanks stay; a field of all blanks
        // becomes empty.
        while (end > 0 && (raw.at(end - 1) == ' ' || raw.at(end - 1) == '\0'))
            --end;
        return decoder.decode(raw.left(end));
    }
    case 'N':
    case 'F': {
        // "   12.50" trims to "12.50" and parses as 12.5, which CellText::number formats; text
        // that does not parse, such as an all-blank field, is kept as trimmed, here empty.
        const QString text = QString::fromLatin1(raw).trimmed();
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? CellText::number(value) : text;
    }
    case 'D': {
        // Dates are eight digits, year then month then day; an all-blank date fails QDate parsing
        // and gives empty text.
        const QDate date = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? CellText::date(date) : QString();
    }
    case 'L': {
        const char c = raw.isEmpty() ? ' ' : raw.at(0);
        if (QByteArrayView("TtYy").contains(c))
            return QStringLiteral("True");
        if (QByteArrayView("FfNn").contains(c))
            return QStringLiteral("False");
        return {};
    }
    case 'I':
        // A 4-byte little-endian signed integer, so the bytes FF FF FF FF give -1.
        return raw.size() == 4 ? QString::number(qFromLittleEndian<qint32>(raw.constData()))
                               : QString();
    default:
        return {}; // memo, binary and general fields live outside the table file
    }
}

} // namespace

DbfSource::DbfSource(const QString &filePath)
    : ImportSource(filePath)
{}

// Every .dbf file in the chosen file's folder is a table, named by its file name without the
// extension and sorted by name ignoring case.
QStringList DbfSource::tableNames()
{
    const QFileInfo chosen(filePath());
    QStringList names;
    const QFileInfoList files = chosen.dir().entryInfoList(QStringList{QStringLiteral("*.dbf")},
                                                           QDir::Files, QDir::Name
                                                               | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}

ImportTable DbfSource::readTable(const QString &name)
{
    const QFileInfo chosen(filePath());
    QString path = filePath();
    // An empty name or the chosen file's own name reads the chosen file. Any other name must match
    // a .dbf file in the same folder, or fail throws.
    if (!name.isEmpty() && name.compare(chosen.completeBaseName(), Qt::CaseInsensitive) != 0) {
        const QStringList files = chosen.dir().entryList(QStringList{name + QStringLiteral(".dbf")},
                                                         QDir::Files);
        if (files.isEmpty())
            fail(resString(TextId::ErrorTableNotInFile).arg(name));
        path = chosen.dir().filePath(files.first());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    // A sibling file is parsed through a source built on its own path, so a failure message names
    // that file rather than the chosen one.
    if (path == filePath())
        return parse(content);
    return DbfSource(path).parse(content);
}

ImportTable DbfSource::parse(const QByteArray &content) const
{
    // At least the 32-byte header and one more byte, the terminator, must be present.
    if (content.size() < headerSize + 1 || !knownVersion(quint8(content.at(0))))
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("dBase")));
    const auto *bytes = reinterpret_cast<const uchar *>(content.constData());
    const quint32 recordCount = qFromLittleEndian<quint32>(bytes + 4);
    // Header bytes 4-7 give the record count, 8-9 the offset where records start and 10-11 the
    // length of one record, all little-endian; byte 29 is the language driver.
    const int dataStart = qFromLittleEndian<quint16>(bytes + 8);
    const int recordLength = qFromLittleEndian<quint16>(bytes + 10);
    const TextDecoder decoder(bytes[29]);

    QList<Field> fields;
    QStringList header;
    int offset = 1; // after the deletion flag
    // The walk must reach the 0x0D terminator before both the data start and the end of the
    // content, or the file is refused. Names are up to 11 bytes, cut at the first NUL; the type
    // letter is at byte 11 and the length, 0-255, at byte 16. Offsets accumulate: fields of
    // lengths 10 and 8 get offsets 1 and 11, leaving offset at 19.
    for (int at = headerSize; ; at += descriptorSize) {
        if (at >= content.size() || at >= dataStart)
            fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("dBase")));
        if (bytes[at] == 0x0D)
            break;
        if (at + descriptorSize > content.size())
            fail(resString(TextId::ErrorFileIncomplete));
        QByteArray rawName = content.mid(at, 11);
        if (rawName.contains('\0'))
            rawName.truncate(rawName.indexOf('\0'));
        const Field field{decoder.decode(rawName), char(bytes[at + 11]), offset, bytes[at + 16]};
        offset += field.length;
        fields << field;
        header << field.name;
    }
    // Since offset starts at 1, this also forces recordLength to be at least 1 and keeps every
    // field inside the record; with the example above, a record length below 19 is refused.
    if (fields.isEmpty() || offset > recordLength)
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("dBase")));
    // Computed in 64 bits because a 32-bit count times a 16-bit length can pass the int range.
    // Passing this check keeps every record, and so every field slice, inside content.
    if (qint64(dataStart) + qint64(recordCount) * recordLength > content.size())
        fail(resString(TextId::ErrorFileIncomplete));

    ImportTable table;
    table.fields = FieldNames::fromHeader(header);
    for (quint32 record = 0; record < recordCount; ++record) {
        const qsizetype start = dataStart + qsizetype(record) * recordLength;
        // A '*' deletion flag skips the record; any other flag byte counts as present.
        if (content.at(start) == '*')
            continue;
        QStringList values;
        for (const Field &field : std::as_const(fields))
            values << fieldText(field, content.mid(start + field.offset, field.length), decoder);
        table.rows << values;
    }
    return table;
}
