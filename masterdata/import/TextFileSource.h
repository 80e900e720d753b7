#pragma once

#include "masterdata/import/ImportSource.h"

#include <QByteArray>

// A delimited text file (.txt, .csv) as one table named by the file's title. The separator is
// the one of ";", tab and "," that the first line holds most often; fields may be quoted with
// '"' (a doubled quote inside stands for one, line breaks inside are kept). The text is UTF-8
// when it is valid UTF-8 throughout (after a byte order mark, if any), else Windows-1252; a
// file that mixes UTF-8 sequences with other 8-bit bytes is refused, naming the line.
// Blank lines are skipped; a row with fewer fields than the header line gets empty fields for
// the missing ones, a row with more is refused, naming the line.
class TextFileSource : public ImportSource
{
public:
    explicit TextFileSource(const QString &filePath);

    QStringList tableNames() override { return {}; }
    ImportTable readTable(const QString &name) override;

    // Parses content as the file would be read; exposed for the tests of odd content.
    ImportTable parse(const QByteArray &content) const;

    static QString decode(const QByteArray &content);
    // The offset of the first byte that is not UTF-8 in content that also holds UTF-8
    // sequences beyond a byte order mark; -1 when the content is one encoding or the other.
    static qsizetype mixedEncodingAt(const QByteArray &content);
    static QChar detectSeparator(QStringView text);
};
