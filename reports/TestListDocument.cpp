#include "reports/TestListDocument.h"

#include "database/ColumnCaptions.h"
#include "text/Localisation.h"
#include "database/Recordset.h"
#include "text/StringTable.h"
#include "text/ValueText.h"
#include "model/ColumnFormat.h"
#include "model/Finding.h"

namespace {

QString codeText(const QVariant &value, const QHash<int, int> &strings)
{
    bool ok = false;
    const int code = value.toInt(&ok);
    if (value.isNull() || !ok || !strings.contains(code))
        return {};
    return resString(strings.value(code));
}

} // namespace

QString TestListCellText(const QString &caption, const QVariant &value, const QLocale &locale)
{
    const ColumnCaptions &c = columnCaptions();
    if (caption == c.capPruefart)
        return codeText(value, {{0, 203}, {1, 204}, {2, 205}, {3, 206}});
    if (caption == c.capBefund)
        return codeText(value, {{0, 25069}, {1, 25070}, {2, 25071}, {3, 25072}, {4, 25072}});
    if (caption == c.capBefundNullabschluss || caption == c.capBefundGMSicherung) {
        bool ok = false;
        const int code = value.toInt(&ok);
        if (value.isNull() || !ok)
            return {};
        const std::optional<CheckFinding> check = checkFindingOf(code);
        if (!check)
            return {};
        switch (*check) {
        case CheckFinding::Ok: return QStringLiteral("OK");
        case CheckFinding::NotOk: return QStringLiteral("nOK");
        case CheckFinding::Omitted:
            return resString(caption == c.capBefundNullabschluss ? TextId::ValueNotApplicable : TextId::ValueMissing);
        }
        return {};
    }
    const ColumnFormat format = columnFormatOf(caption);
    if (format == ColumnFormat::MissingValue || format == ColumnFormat::StoredNumber)
        return PrintText(format, value, locale);
    return ValueText::forPeople(value, locale);
}

std::unique_ptr<ListDocument> BuildTestList(Recordset &list, const QStringList &columns,
                                            const QString &header, bool landscape,
                                            const QLocale &locale)
{
    std::unique_ptr<Recordset> clone = list.cloneView();
    QList<int> fields;
    for (const QString &column : columns) {
        const int index = clone->fieldIndex(column);
        if (index >= 0)
            fields << index;
    }
    QStringList headings;
    for (int field : std::as_const(fields))
        headings << clone->fieldName(field);
    QList<QStringList> rows;
    rows.reserve(clone->recordCount());
    for (clone->moveFirst(); !clone->eof(); clone->moveNext()) {
        QStringList row;
        for (int field : std::as_const(fields))
            row << TestListCellText(clone->fieldName(field), clone->value(field), locale);
        rows << row;
    }
    PageSetup setup = ListDocument::listPageSetup();
    setup.landscape = landscape;
    setup.headerText = header;
    setup.footerText = QStringLiteral("&C") + resString(TextId::ListPage) + QStringLiteral("&P/&N");
    return std::make_unique<ListDocument>(headings, rows, setup);
}
