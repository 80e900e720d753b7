#pragma once

#include "model/ColumnFormat.h"

#include <QIdentityProxyModel>

// The statistics tests grid's view of the tests list: every cell as text (findings and test kinds
// by name, values not measured empty, numbers and dates as ValueText writes them), the customer
// number headed by the data base's caption, measured values and findings centred. The stored
// values stay as they are.
class StatisticsGridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setNewTests(bool newTests);
    // The locale of the cells' numbers and dates; the program's locale unless set.
    void setLocale(const QLocale &locale) { m_locale = locale; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::optional<ColumnId> columnId(int column) const;

    bool m_newTests = true;
    QLocale m_locale = programLocale();
};
