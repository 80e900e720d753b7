/*
 * A pass-through proxy over the tests list that changes only how cells read. It maps each column
 * to its ColumnId through the source model and turns stored finding and test kind values into grid
 * text. Every other displayed value is written by ValueText, the finding is centred, and only the
 * customer number's header is renamed. Rows, other roles and other headers come from the source
 * unchanged.
 */
#include "newtests/NewTestsGridModel.h"

#include "database/RecordsetColumns.h"
#include "model/TestTexts.h"
#include "text/ValueText.h"

std::optional<ColumnId> NewTestsGridModel::columnId(int column) const
{
    // Without a source model no column has an id, so columnShown hides every column and no special
    // text applies.
    return sourceModel() ? columnIdOf(*sourceModel(), column) : std::nullopt;
}

bool NewTestsGridModel::columnShown(std::optional<ColumnId> column)
{
    static const QList<ColumnId> shown{ColumnId::TestCustomerNumber, ColumnId::TestKind,
                                       ColumnId::Finding,            ColumnId::TestDate,
                                       ColumnId::Inspector,          ColumnId::Client,
                                       ColumnId::FactoryNumber,      ColumnId::Remark,
                                       ColumnId::TestMeterNumber};
    // A column whose field has no id (nullopt) is hidden.
    return column && shown.contains(*column);
}

QVariant NewTestsGridModel::data(const QModelIndex &index, int role) const
{
    const std::optional<ColumnId> column = columnId(index.column());
    // Comparing an empty optional with an id is false, so unknown columns keep the source's
    // alignment.
    if (role == Qt::TextAlignmentRole && column == ColumnId::Finding)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole) {
        const QVariant stored = QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (column == ColumnId::Finding)
            return GridFindingText(stored);
        if (column == ColumnId::TestKind)
            return GridTestKindText(stored);
        // The view's own texts would drop the century and the seconds of the test date.
        return ValueText::forPeople(stored);
    }
    // Edit, tooltip and every other role pass through as the source gives them.
    return QIdentityProxyModel::data(index, role);
}

QVariant NewTestsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal display caption of this one column changes; row headers stay as they
    // are.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole
        && columnId(section) == ColumnId::TestCustomerNumber)
        return columnCaption(ColumnId::MeasurementOrCustomerNumber);
    return QIdentityProxyModel::headerData(section, orientation, role);
}
