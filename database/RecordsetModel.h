#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class Recordset;

// The rows a recordset shows, as a table for the grids: one column per field, headed by the
// field's name (the localised caption). Follows the recordset's filter, order and requeries.
// Read-only: windows change rows through the recordset.
class RecordsetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The horizontal header's role that gives a column's ColumnId (as int), invalid for a field
    // that holds none of the known columns.
    static constexpr int ColumnIdRole = Qt::UserRole + 1;

    explicit RecordsetModel(Recordset *recordset, QObject *parent = nullptr);

    Recordset *recordset() const { return m_recordset; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void forgetColumnIds();

    QPointer<Recordset> m_recordset;
    // Per field, the ColumnIdRole's value: asked for every cell the grids show, so kept until
    // the recordset's fields may have changed.
    mutable QList<QVariant> m_columnIds;
    bool m_resetting = false; // between the recordset's aboutToReset and its reset
};
