/*
 * Reads a delimited text file as one table. parse refuses content with NUL bytes or mixed
 * encodings, decodes it as UTF-8 or Windows-1252 and picks the separator from the first line. It
 * then pulls records from a RecordReader, which splits the text and counts lines. The first
 * non-blank record becomes the field names; later records become rows, padded to the header's
 * width or refused when wider.
 */
#include "masterdata/import/TextFileSource.h"

#include "text/CodePage.h"
#include "text/StringTable.h"
#include "masterdata/import/FieldNames.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Splits text into records of fields, numbering records by the line they start on.
class RecordReader
{
public:
    // The reader holds a view, so the text must outlive it. m_pos only moves forward, and m_line
    // starts at 1 and counts every line break passed, including those inside quoted fields.
    RecordReader(QStringView text, QChar separator) : m_text(text), m_separator(separator) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }

    // The next record; an empty list for a blank line. errorLine and error are set on a
    // broken quote.
    QStringList next(QString *error)
    {
        QStringList fields;
        // Precondition: not at the end, since m_text.at(m_pos) is read unchecked; parse checks
        // atEnd first.
        if (isLineBreak(m_text.at(m_pos))) {
            skipLineBreak();
            return fields;
        }
        for (;;) {
            fields << (peek() == u'"' ? quotedField(error) : plainField());
            // On a quote error the partial record is dropped; parse throws on the error.
            if (!error->isEmpty())
                return {};
            if (atEnd())
                return fields;
            if (isLineBreak(m_text.at(m_pos))) {
                skipLineBreak();
                return fields;
            }
            ++m_pos; // the separator
            // A separator just before the end yields a trailing empty field: "a;b;" gives a, b and
            // an empty third.
            if (atEnd())
                return fields << QString();
        }
    }

private:
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    void skipLineBreak()
    {
        // CRLF counts as one break and one line; a lone CR or LF counts as one as well.
        if (m_text.at(m_pos) == u'\r' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    QString plainField()
    {
        const qsizetype start = m_pos;
        // Plain fields are taken as they stand, with no trimming and no quote handling inside.
        while (!atEnd() && m_text.at(m_pos) != m_separator && !isLineBreak(m_text.at(m_pos)))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toString();
    }

    // Precondition: m_pos is at the opening quote. A doubled quote adds one quote, so "a""b" gives
    // a"b. Line breaks inside are kept in the value and counted in m_line, a CRLF only once
    // because only its LF counts. After the closing quote only a separator, a line break or the
    // end may follow; otherwise the error is set and next drops the value.
    QString quotedField(QString *error)
    {
        ++m_pos; // the opening quote
        QString value;
        for (;;) {
            if (atEnd()) {
                *error = resString(TextId::ErrorQuoteNotClosed);
                return {};
            }
            const QChar c = m_text.at(m_pos++);
            if (c == u'"') {
                if (peek() == u'"') {
                    value += u'"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            if (c == u'\n' || (c == u'\r' && peek() != u'\n'))
                ++m_line;
            value += c;
        }
        if (!atEnd() && m_text.at(m_pos) != m_separator && !isLineBreak(m_text.at(m_pos)))
            *error = resString(TextId::ErrorQuoteNotFollowedBySeparator);
        return value;
    }

    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

TextFileSource::TextFileSource(const QString &filePath)
    : ImportSource(filePath)
{}

QString TextFileSource::decode(const QByteArray &content)
{
    // The byte order mark is stripped before either decoding, so it never shows up as text. One
    // bad sequence makes hasError reject the whole UTF-8 reading.
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray bytes = content.startsWith(bom) ? content.sliced(bom.size()) : content;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8 throughout, whatever mark it starts with: an 8-bit file.
    return CodePage::decode(bytes, CodePage::Id::Windows1252);
}

qsizetype TextFileSource::mixedEncodingAt(const QByteArray &content)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const auto byte = [&content](qsizetype i) { return quint8(content.at(i)); };
    bool utf8Sequence = false;
    qsizetype firstInvalid = -1;
    // Walks the bytes as UTF-8: lead bytes below 0x80 take 1 byte, C2-DF take 2, E0-EF take 3 and
    // F0-F4 take 4. Any other lead is invalid, as is a sequence cut off by the end or one with a
    // byte outside 80-BF after its lead; an invalid byte is skipped alone. A valid two-byte
    // sequence at offset 5 plus a lone E9 at offset 40 followed by ASCII gives 40. Without the
    // two-byte sequence the result is -1, as for plain ASCII.
    for (qsizetype i = content.startsWith(bom) ? bom.size() : 0; i < content.size();) {
        const quint8 lead = byte(i);
        const int length = lead < 0x80                 ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        bool valid = length > 0 && i + length <= content.size();
        for (int k = 1; valid && k < length; ++k)
            valid = (byte(i + k) & 0xC0) == 0x80;
        if (!valid) {
            if (firstInvalid < 0)
                firstInvalid = i;
            ++i;
            continue;
        }
        utf8Sequence = utf8Sequence || length > 1;
        i += length;
    }
    return utf8Sequence ? firstInvalid : -1;
}

QChar TextFileSource::detectSeparator(QStringView text)
{
    // Counts each candidate outside quotes, up to the first line break outside quotes, so a quoted
    // field may span lines. Ties go to the earlier candidate, and a line with none gives ';'. The
    // line a,b;c,"x;y" counts two commas and one semicolon, so ',' wins.
    const QChar candidates[] = {u';', u'\t', u','};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && isLineBreak(c))
            break;
        for (int i = 0; i < 3; ++i)
            counts[i] += !quoted && c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

// The table name is ignored, since a text file holds one table.
ImportTable TextFileSource::readTable(const QString &)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    return parse(content);
}

ImportTable TextFileSource::parse(const QByteArray &content) const
{
    // A NUL byte, as in a UTF-16 file, refuses the file before any decoding.
    if (content.contains('\0'))
        fail(resString(TextId::ErrorFileNotValid).arg(QStringLiteral("Text")));
    // Neither reading would give every name right; one of them would be changed silently.
    const qsizetype mixed = mixedEncodingAt(content);
    if (mixed >= 0)
        fail(resString(TextId::ErrorMixedEncoding), int(content.first(mixed).count('\n')) + 1);
    const QString text = decode(content);
    RecordReader reader(text, detectSeparator(text));
    ImportTable table;
    bool header = true;
    while (!reader.atEnd()) {
        // The line is taken before next, so an error names the line where the record starts, even
        // when a quoted field carried it further.
        const int line = reader.line();
        QString error;
        QStringList fields = reader.next(&error);
        if (!error.isEmpty())
            fail(error, line);
        // Blank lines are skipped, both before the header and between rows.
        if (fields.isEmpty())
            continue;
        if (header) {
            table.fields = FieldNames::fromHeader(fields);
            header = false;
        } else if (fields.size() > table.fields.size()) {
            fail(resString(TextId::ErrorRowFieldCount).arg(fields.size()).arg(table.fields.size()),
                 line);
        } else {
            // Spreadsheets leave out the separators of empty fields at the end of a row.
            while (fields.size() < table.fields.size())
                fields << QString();
            table.rows << fields;
        }
    }
    return table;
}
