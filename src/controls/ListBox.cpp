/*
 * Works on a QListWidget by position and keeps each item's extra value under Qt::UserRole. Every
 * access by index checks that the item exists first, so calls outside the list give empty values
 * or do nothing.
 */
#include "controls/ListBox.h"

#include <QListWidget>

namespace lumtrell {

int ListBox::append(const QString& text, const QVariant& data) {
    auto* item = new QListWidgetItem(text, list_);
    item->setData(Qt::UserRole, data);
    // New items go at the end, so the new item's index is count - 1.
    return list_->count() - 1;
}

int ListBox::count() const { return list_->count(); }

QString ListBox::textAt(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QVariant ListBox::dataAt(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->data(Qt::UserRole) : QVariant();
}

void ListBox::replaceAt(int index, const QString& text, const QVariant& data) {
    QListWidgetItem* item = list_->item(index);
    if (item == nullptr) return;
    item->setData(Qt::UserRole, data);
    item->setText(text);
}

void ListBox::removeAt(int index) {
    if (index < 0 || index >= list_->count()) return;
    // takeItem only detaches the item from the list without freeing it, hence the delete.
    delete list_->takeItem(index);
}

int ListBox::selectedIndex() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

}  // namespace lumtrell
