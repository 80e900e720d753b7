#pragma once

#include <QLabel>
#include <QPointer>

class QAbstractItemModel;

// Says how many tests a grid lists ("Prüfungen: 4"), following every change of its model:
// a filter, a sort, a requery, a deletion.
class ListCountLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ListCountLabel(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    int count() const;

private:
    void refresh();

    QPointer<QAbstractItemModel> m_model;
};
