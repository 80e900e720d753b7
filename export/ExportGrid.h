#pragma once

#include "database/ColumnId.h"
#include "text/Localisation.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// The text a grid cell shows for a value: numbers and dates as ValueText writes them for people,
// texts on one line.
QString GridDisplayText(const QVariant &value, const QLocale &locale = programLocale());

// The tests grid as the exports read it: its columns in grid order with their captions and
// visibility, and the text each cell shows.
class ExportGrid
{
public:
    // model: the grid's model; order: its columns (model columns) from left to right;
    // visible: per model column.
    ExportGrid(const QAbstractItemModel &model, QList<int> order, QList<bool> visible,
               const QLocale &locale = programLocale());

    int rowCount() const;
    // The model columns from left to right.
    const QList<int> &columns() const { return m_order; }
    QString caption(int column) const;
    bool visible(int column) const;
    QString text(int row, int column) const;

    // The grid's column that holds a column of the tests list; -1 when there is none.
    int columnOf(ColumnId id) const;
    // The text of row in that column; empty when there is no such column.
    QString cell(int row, ColumnId id) const;
    // The caption the grid shows for that column.
    QString captionOf(ColumnId id) const;

    const QLocale &locale() const { return m_locale; }

private:
    const QAbstractItemModel &m_model;
    const QAbstractItemModel &m_fields; // the model below any proxy: the field names
    QList<int> m_order;
    QList<bool> m_visible;
    QLocale m_locale;
};
