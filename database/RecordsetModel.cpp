/*
 * Shows a recordset as a read-only table, reading each cell straight from the recordset at its row
 * and field. The recordset's signals drive the view: a reset pair brackets a model reset, a
 * changed row refreshes that whole row, and destruction ends the model with a reset. m_resetting
 * makes sure beginResetModel is called once for each endResetModel, even when reset arrives
 * without aboutToReset. Column ids for the header are cached and dropped on every reset.
 */
#include "database/RecordsetModel.h"

#include "database/Recordset.h"
#include "database/RecordsetColumns.h"

RecordsetModel::RecordsetModel(Recordset *recordset, QObject *parent)
    : QAbstractTableModel(parent), m_recordset(recordset)
{
    connect(recordset, &Recordset::aboutToReset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        m_resetting = true;
    });
    // A reset that comes without aboutToReset still opens the model reset here, so the begin and
    // end calls stay paired.
    connect(recordset, &Recordset::reset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        m_resetting = false;
        forgetColumnIds();
        endResetModel();
    });
    connect(recordset, &Recordset::rowChanged, this, [this](int position) {
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
    });
    // Ends any reset still open, so the views drop the recordset's rows.
    connect(recordset, &QObject::destroyed, this, [this] {
        if (!m_resetting)
            beginResetModel();
        m_resetting = false;
        forgetColumnIds();
        endResetModel();
    });
}

void RecordsetModel::forgetColumnIds()
{
    m_columnIds.clear();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    // A closed recordset shows no rows, and rowCount feeds the bounds check in data().
    if (parent.isValid() || !m_recordset || !m_recordset->isOpen())
        return 0;
    return m_recordset->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_recordset || !m_recordset->isOpen())
        return 0;
    return m_recordset->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    return m_recordset->valueAt(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == ColumnIdRole) {
        // The cache is rebuilt whenever its size differs from the field count, and forgetColumnIds
        // empties it on each reset.
        if (m_columnIds.size() != columnCount()) {
            m_columnIds.clear();
            for (int field = 0; field < columnCount(); ++field) {
                const std::optional<ColumnId> id = columnIdOf(m_recordset->field(field));
                m_columnIds << (id ? QVariant(int(*id)) : QVariant());
            }
        }
        return m_columnIds.at(section);
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_recordset->fieldName(section);
}
