/*
 * Holds the destination customer fields and the source field mapped to each. Entries are addressed
 * by their index into a fixed list built in the constructor. parse fills sources from text, map
 * and clear change one entry, and clearAll empties every source.
 */
#include "masterdata/import/ImportMapping.h"

#include "database/ColumnId.h"

ImportMapping::ImportMapping()
{
    for (ColumnId id : {ColumnId::CustomerName1, ColumnId::CustomerName2,
                        ColumnId::CustomerStreet, ColumnId::CustomerPostcode,
                        ColumnId::CustomerTown, ColumnId::CustomerPhone, ColumnId::CustomerFax,
                        ColumnId::CustomerNumber, ColumnId::CustomerMeterNumber,
                        ColumnId::CustomerOldMeterNumber}) {
        const QLatin1String stored = storedColumn(id); // "Kunden.ADS_..."
        // Each entry holds the column's caption, the stored name after the first '.', and an empty
        // source. A stored name without a '.' is kept whole, because indexOf gives -1.
        m_entries.append({columnCaption(id), stored.sliced(stored.indexOf(u'.') + 1), {}});
    }
}

int ImportMapping::entryIndex(const QString &captionOrColumn) const
{
    // Matches the caption or the column name without regard to case; the first matching entry
    // wins.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        if (entry.caption.compare(captionOrColumn, Qt::CaseInsensitive) == 0
            || entry.column.compare(captionOrColumn, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void ImportMapping::map(int entry, const QString &sourceField)
{
    // entry must be a valid index into the entries; neither this nor clear checks it.
    m_entries[entry].source = sourceField;
}

void ImportMapping::clear(int entry)
{
    m_entries[entry].source.clear();
}

void ImportMapping::clearAll()
{
    for (Entry &entry : m_entries)
        entry.source.clear();
}

QString ImportMapping::parse(const QString &text)
{
    // Takes comma-separated DESTINATION=SOURCE pairs: " X = Col 1 " maps the entry matched by X to
    // "Col 1" after trimming. Splitting at the first '=' lets a source hold '=' but not ','. The
    // first bad pair returns its message and leaves earlier pairs mapped; a later pair for the
    // same destination overwrites an earlier one. An empty result means success.
    const QStringList pairs = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            return QStringLiteral("'%1' is not DESTINATION=SOURCE").arg(pair.trimmed());
        const QString destination = pair.left(equals).trimmed();
        const QString source = pair.mid(equals + 1).trimmed();
        const int entry = entryIndex(destination);
        if (entry < 0)
            return QStringLiteral("'%1' is no customer field").arg(destination);
        if (source.isEmpty())
            return QStringLiteral("no source field for '%1'").arg(destination);
        map(entry, source);
    }
    return {};
}
