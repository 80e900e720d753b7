/*
 * Two tree widgets that map source fields onto destination entries by drag and drop. A field
 * dragged from the source list carries its name as plain text, and dropping it on a destination
 * entry emits fieldDropped with that entry's row and the name. An entry dragged back from the
 * destination list carries only the private type below, and dropping it on the source list emits
 * mappingRemoved. Neither list accepts a drag that it started itself.
 */
#include "masterdata/import/FieldListWidgets.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// Marks a drag as coming from the destination list; the drag carries no data under it.
const QString destinationEntryType = QStringLiteral("application/x-lumetra4-destination-entry");

// Flat lists with one selected item. Copy is the default action, so the dragged item stays in its
// own list.
void setUp(QTreeWidget *list)
{
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
}

} // namespace

SourceFieldList::SourceFieldList(QWidget *parent)
    : QTreeWidget(parent)
{
    setUp(this);
}

QStringList SourceFieldList::mimeTypes() const
{
    return {destinationEntryType};
}

QMimeData *SourceFieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    auto *mime = new QMimeData;
    // Only the first dragged item's first column is sent; with single selection, that is the one
    // selected field.
    mime->setText(items.isEmpty() ? QString() : items.first()->text(0));
    return mime;
}

void SourceFieldList::dragEnterEvent(QDragEnterEvent *event)
{
    event->setAccepted(event->mimeData()->hasFormat(destinationEntryType));
}

void SourceFieldList::dragMoveEvent(QDragMoveEvent *event)
{
    event->setAccepted(event->mimeData()->hasFormat(destinationEntryType));
}

void SourceFieldList::dropEvent(QDropEvent *event)
{
    // The signal names no entry, since the drag carries only its type.
    if (!event->mimeData()->hasFormat(destinationEntryType))
        return;
    event->acceptProposedAction();
    emit mappingRemoved();
}

DestinationFieldList::DestinationFieldList(QWidget *parent)
    : QTreeWidget(parent)
{
    setUp(this);
}

QStringList DestinationFieldList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *DestinationFieldList::mimeData(const QList<QTreeWidgetItem *> &) const
{
    auto *mime = new QMimeData;
    mime->setData(destinationEntryType, {});
    return mime;
}

void DestinationFieldList::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag started on this list itself is refused, so entries are not dropped onto each other.
    event->setAccepted(event->mimeData()->hasText() && event->source() != this);
}

void DestinationFieldList::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    setCurrentItem(target); // the entry under the mouse shows as the drop target
    // A position between or below the entries gives no target, so the drop is refused there.
    event->setAccepted(target && event->mimeData()->hasText() && event->source() != this);
}

void DestinationFieldList::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (target)
        setCurrentItem(target);
    if (!target || event->source() == this || !event->mimeData()->hasText())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The entry is passed as its top-level row index, together with the dragged field name.
    emit fieldDropped(indexOfTopLevelItem(target), event->mimeData()->text());
}
