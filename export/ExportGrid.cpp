/*
 * Reads a table model's rows for export. Captions and display texts come from the model the view
 * shows, while column identities come from the model beneath a proxy. The view's column order and
 * visibility are kept alongside. Cells can be fetched by column number or by ColumnId.
 */
#include "export/ExportGrid.h"

#include "database/RecordsetColumns.h"
#include "text/ValueText.h"

#include <QAbstractProxyModel>

QString GridDisplayText(const QVariant &value, const QLocale &locale)
{
    // Line breaks inside a value become Unicode line separators, so a multi-line value stays one
    // line of text.
    return ValueText::forPeople(value, locale).replace(u'\n', QChar::LineSeparator);
}

namespace {

const QAbstractItemModel &fieldModel(const QAbstractItemModel &model)
{
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(&model);
    // Only one proxy layer is looked through; without a proxy, or with one that has no source, the
    // model itself is used.
    return proxy && proxy->sourceModel() ? *proxy->sourceModel() : model;
}

} // namespace

ExportGrid::ExportGrid(const QAbstractItemModel &model, QList<int> order, QList<bool> visible,
                       const QLocale &locale)
    : m_model(model)
    , m_fields(fieldModel(model))
    , m_order(std::move(order))
    , m_visible(std::move(visible))
    , m_locale(locale)
{
}

int ExportGrid::rowCount() const
{
    return m_model.rowCount();
}

QString ExportGrid::caption(int column) const
{
    return m_model.headerData(column, Qt::Horizontal).toString();
}

bool ExportGrid::visible(int column) const
{
    // Columns outside the visibility list count as hidden.
    return column >= 0 && column < m_visible.size() && m_visible.at(column);
}

QString ExportGrid::text(int row, int column) const
{
    // A -1 from columnOf() gives an empty cell instead of an invalid index.
    if (column < 0)
        return {};
    return GridDisplayText(m_model.data(m_model.index(row, column)), m_locale);
}

int ExportGrid::columnOf(ColumnId id) const
{
    // A linear search over the underlying model's columns that returns the first column with that
    // id, or -1 when none has it.
    for (int column = 0; column < m_fields.columnCount(); ++column) {
        if (columnIdOf(m_fields, column) == id)
            return column;
    }
    return -1;
}

QString ExportGrid::cell(int row, ColumnId id) const
{
    return text(row, columnOf(id));
}

QString ExportGrid::captionOf(ColumnId id) const
{
    const int column = columnOf(id);
    return column < 0 ? QString() : caption(column);
}
