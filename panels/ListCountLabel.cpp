/*
 * Shows the row count of a model in a label and keeps it current. setModel connects the model's
 * reset, layout, insert and remove signals to refresh, which writes the count into the table's
 * text.
 */
#include "panels/ListCountLabel.h"

#include "text/StringTable.h"

#include <QAbstractItemModel>

ListCountLabel::ListCountLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblAnzahl"));
    setContentsMargins(8, 0, 8, 0);
}

void ListCountLabel::setModel(QAbstractItemModel *model)
{
    // The previous model's connections to this label are cut first, so its signals no longer
    // rewrite the text.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &ListCountLabel::refresh);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ListCountLabel::refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ListCountLabel::refresh);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ListCountLabel::refresh);
    }
    refresh();
}

int ListCountLabel::count() const
{
    // The model is held in a QPointer, so a deleted model reads as null and the count as 0.
    return m_model ? m_model->rowCount() : 0;
}

void ListCountLabel::refresh()
{
    setText(resString(TextId::TestCount).arg(count()));
}
