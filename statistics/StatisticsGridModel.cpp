#include "statistics/StatisticsGridModel.h"

#include "database/RecordsetColumns.h"
#include "statistics/StatisticsColumns.h"

void StatisticsGridModel::setNewTests(bool newTests)
{
    if (m_newTests == newTests)
        return;
    m_newTests = newTests;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::optional<ColumnId> StatisticsGridModel::columnId(int column) const
{
    return sourceModel() ? columnIdOf(*sourceModel(), column) : std::nullopt;
}

QVariant StatisticsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const QVariant stored = QIdentityProxyModel::data(index, Qt::DisplayRole);
        // Single-precision values are centred wherever they stand.
        if (StatisticsColumns::centred(columnId(index.column()))
            || stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Float)
            return int(Qt::AlignCenter);
    }
    if (role == Qt::DisplayRole) {
        // Every cell as text: the view's own number and date texts would group digits, drop
        // the century and show a single's binary noise.
        const QVariant stored = QIdentityProxyModel::data(index, Qt::DisplayRole);
        return GridText(columnFormatOf(columnId(index.column())), stored, m_locale);
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant StatisticsGridModel::headerData(int section, Qt::Orientation orientation,
                                         int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole
        && columnId(section) == ColumnId::TestCustomerNumber)
        return columnCaption(m_newTests ? ColumnId::MeasurementOrCustomerNumber
                                        : ColumnId::TestCustomerNumber);
    return QIdentityProxyModel::headerData(section, orientation, role);
}
