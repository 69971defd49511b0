#pragma once

#include <QObject>
#include <QString>

class QItemSelection;
class QItemSelectionModel;
class QModelIndex;

namespace store {
class Alarms;
}

namespace views {

class ReminderTreeModel;

// The nodes of trvReminders and which one is selected, kept apart from the tree's view: the main
// window spends most of the program's life hidden, and its tree is drawn only once it has been
// opened. Offers the operations the rest of the window uses: remove all nodes, add one, find one
// by key, select one, read, change and remove the selected one. A view over these nodes shares
// their selection.
class ReminderNodes : public QObject
{
    Q_OBJECT

public:
    explicit ReminderNodes(QObject* parent = nullptr);

    ReminderTreeModel* model() const { return m_model; }
    QItemSelectionModel* selection() const { return m_selection; }
    int nodeCount() const;

    void clearNodes();
    void loadFrom(const store::Alarms& alarms);
    bool addNode(const QString& key, const QString& text);
    // The row of the node with that key (letter case not counting), or -1.
    int findNode(const QString& key) const;
    // Makes the node the selected (and current) node; a view scrolls it into sight.
    void selectNode(int row);

    // The selected node: its row (-1 when none), key and text.
    int selectedRow() const;
    QString selectedKey() const;
    QString selectedText() const;
    // Changes text and key of the selected node. False when there is none or the key is taken.
    bool setSelectedNode(const QString& text, const QString& key);
    // Changes text and key of the node at a row. False when there is none or the key is taken.
    bool setNodeAt(int row, const QString& text, const QString& key);
    bool removeNodeAt(int row);
    // No node selected any more (the program's own change: no signal).
    void clearSelectedNode();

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

private:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    ReminderTreeModel* m_model;
    QItemSelectionModel* m_selection;
    bool m_quiet = false; // changes made by the program raise no NodeClick
};

} // namespace views
