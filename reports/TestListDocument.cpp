/*
 * Turns the tests list into a printable ListDocument. BuildTestList reads the headings and column
 * ids once, from a cloned view of the recordset. It then hands the ListDocument a row count and a
 * callback that formats each row on demand through TestListCellText. TestListCellText picks the
 * formatting by column id. Kinds and findings go through their stored codes to resource strings.
 * Other columns go to PrintText or ValueText by their column format.
 */
#include "reports/TestListDocument.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"
#include "text/Localisation.h"
#include "text/StringTable.h"
#include "text/ValueText.h"
#include "model/StoredCode.h"
#include "model/ColumnFormat.h"
#include "model/Finding.h"
#include "model/TestKind.h"
#include "model/TestTexts.h"

QString TestListCellText(std::optional<ColumnId> column, const QVariant &value,
                         const QLocale &locale)
{
    // A stored code that maps to no kind gives an empty cell.
    if (column == ColumnId::TestKind) {
        const std::optional<TestKind> kind = testKindOf(storedCodeOf(value));
        return kind ? resString(testKindName(*kind)) : QString();
    }
    if (column == ColumnId::Finding) {
        const std::optional<Finding> finding = findingOf(storedCodeOf(value));
        return finding ? resString(gridFindingName(*finding)) : QString();
    }
    if (column == ColumnId::ZeroShutOffFinding || column == ColumnId::GasShortageFinding) {
        const std::optional<CheckFinding> check = checkFindingOf(storedCodeOf(value));
        if (!check)
            return {};
        switch (*check) {
        case CheckFinding::Ok: return QStringLiteral("OK");
        case CheckFinding::NotOk: return QStringLiteral("nOK");
        // Omitted reads as not applicable for zero shut-off and as missing for gas shortage.
        case CheckFinding::Omitted:
            return resString(column == ColumnId::ZeroShutOffFinding ? TextId::ValueNotApplicable
                                                                    : TextId::ValueMissing);
        }
        return {};
    }
    const ColumnFormat format = columnFormatOf(column);
    // Columns with no special format are shown as ValueText::forPeople reads them in the locale.
    if (format == ColumnFormat::MissingValue || format == ColumnFormat::StoredNumber)
        return PrintText(format, value, locale);
    return ValueText::forPeople(value, locale);
}

std::unique_ptr<ListDocument> BuildTestList(Recordset &list, const QList<int> &fields,
                                            const QString &header, bool landscape,
                                            const QLocale &locale)
{
    // The clone is shared into the row callback, so it lives as long as the rows do.
    const std::shared_ptr<Recordset> clone = list.cloneView();
    QStringList headings;
    QList<std::optional<ColumnId>> columns;
    for (int field : fields) {
        headings << clone->fieldName(field);
        // Column ids are looked up once per field, not once per row.
        columns << columnIdOf(clone->field(field));
    }
    // Captures fields, columns, clone and locale by value, so the callback does not depend on this
    // function's locals after it returns.
    const ListDocument::Rows rows{clone->recordCount(), [=](int row) {
                                      QStringList cells;
                                      for (qsizetype i = 0; i < fields.size(); ++i) {
                                          cells << TestListCellText(
                                              columns.at(i), clone->valueAt(row, fields.at(i)),
                                              locale);
                                      }
                                      return cells;
                                  }};
    PageSetup setup = ListDocument::listPageSetup();
    setup.landscape = landscape;
    setup.headerText = header;
    // "&C" centres the footer, and "&P/&N" becomes the page number and the page count, for example
    // "2/5".
    setup.footerText = QStringLiteral("&C") + resString(TextId::ListPage) + QStringLiteral("&P/&N");
    return std::make_unique<ListDocument>(headings, rows, setup);
}
