#pragma once

#include <QString>
#include <QVariant>

class QListWidget;

namespace lumtrell {

// List box operations with 0-based positions. Reads outside the list give the empty
// text; deletes outside it do nothing. Each item can carry a value of the program's own
// (the settings keep the bytes an item was loaded from).
class ListBox {
public:
    explicit ListBox(QListWidget* list) : list_(list) {}

    int append(const QString& text, const QVariant& data = {});
    int count() const;
    QString textAt(int index) const;
    QVariant dataAt(int index) const;
    // Puts text in the item's place with the value given; the old value belonged to the
    // old text and goes with it. Outside the list nothing happens.
    void replaceAt(int index, const QString& text, const QVariant& data = {});
    void removeAt(int index);
    int selectedIndex() const;  // -1 when nothing is selected

    QListWidget* widget() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace lumtrell
