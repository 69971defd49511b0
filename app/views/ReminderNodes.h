#pragma once

#include "app/store/ReminderId.h"

#include <QObject>
#include <QString>

class QItemSelection;
class QItemSelectionModel;
class QModelIndex;

namespace store {
class ReminderBook;
}

namespace views {

class ReminderTreeModel;

// The nodes of trvReminders and which one is selected, kept apart from the tree's view: the main
// window spends most of the program's life hidden, and its tree is drawn only once it has been
// opened. Made from the book's reminders, the nodes follow the book from then on: a reminder
// added gets its node at the end, a changed one keeps its node and its place, a removed one loses
// its node, and a reload makes every node anew, the selected reminder staying selected when the
// book still holds it. Offers the operations the rest of the window uses:
// find a node by key, select one, read the selected one. A view over these nodes shares their
// selection.
class ReminderNodes : public QObject
{
    Q_OBJECT

public:
    explicit ReminderNodes(const store::ReminderBook& book, QObject* parent = nullptr);

    ReminderTreeModel* model() const { return m_model; }
    QItemSelectionModel* selection() const { return m_selection; }
    int nodeCount() const;

    // The row of the node with that key (letter case not counting), or -1.
    int findNode(const QString& key) const;
    // Makes the node the selected (and current) node; a view scrolls it into sight.
    void selectNode(int row);
    // No node selected any more.
    void clearSelectedNode();

    // The selected node: its row (-1 when none), key, text and reminder.
    int selectedRow() const;
    QString selectedKey() const;
    QString selectedText() const;
    store::ReminderId selectedId() const;

    // A view's report that the user clicked a row: a click on the node already chosen chooses it
    // again.
    void rowClicked(int row);

signals:
    // The user chose a node (by a click, or by moving the selection with the keyboard). Only a
    // selected node is reported: the keyboard focus alone (which makes a row current without
    // selecting it) chooses nothing.
    void NodeClick(const QString& key);
    // The user took the selection away (a Ctrl+click on the selected node): no node is chosen.
    void selectionCleared();
    // The program selected the node at that row: a view brings it into sight.
    void nodeSelected(const QModelIndex& node);
    // The selected reminder is another one (null: none), whoever changed it: the user, the
    // program, or the book, whose reload or removal can take the selected node away.
    void selectedChanged(store::ReminderId id);

private:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void reminderAdded(store::ReminderId id);
    void reminderChanged(store::ReminderId id);
    void reminderRemoved(store::ReminderId id);
    void reloaded();
    // Tells of a change of the selected reminder since it was last told.
    void noteSelection();

    const store::ReminderBook& m_book;
    ReminderTreeModel* m_model;
    QItemSelectionModel* m_selection;
    bool m_quiet = false; // changes made by the program raise no NodeClick
    store::ReminderId m_noted;
};

} // namespace views
