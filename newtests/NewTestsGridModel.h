#pragma once

#include "database/ColumnId.h"

#include <QIdentityProxyModel>

#include <optional>

// The new tests grid's view of the tests list: findings and test kinds as text, numbers and dates
// as ValueText writes them, the customer number column headed "Mess-Nr (M) / Kunden-Nr", the
// finding centred.
class NewTestsGridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The columns the grid shows; the others are hidden.
    static bool columnShown(std::optional<ColumnId> column);

private:
    std::optional<ColumnId> columnId(int column) const;
};
