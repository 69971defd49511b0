#pragma once

#include <QTreeView>

namespace store {
class Alarms;
}

namespace views {

class ReminderTreeModel;

// trvReminders: the reminders as a flat list of nodes with the reminder picture, in the order they
// were added. Offers the operations the rest of the window uses: remove all nodes, add one, find
// one by key, select one, read, change and remove the selected one.
class ReminderTree : public QTreeView
{
    Q_OBJECT

public:
    static inline const QString kReminderPicture = QStringLiteral(":/views/reminder.svg");

    explicit ReminderTree(QWidget* parent = nullptr);

    ReminderTreeModel* nodes() const { return m_model; }
    int nodeCount() const;

    void clearNodes();
    void loadFrom(const store::Alarms& alarms);
    bool addNode(const QString& key, const QString& text);
    // The row of the node with that key (letter case not counting), or -1.
    int findNode(const QString& key) const;
    // Scrolls the node into view, marks it selected and makes it the selected node.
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

signals:
    // The user chose a node (by a click, or by moving the selection with the keyboard). Only a
    // selected node is reported: the keyboard focus alone (which makes a row current without
    // selecting it) chooses nothing.
    void NodeClick(const QString& key);
    // The user took the selection away (a Ctrl+click on the selected node): no node is chosen.
    void selectionCleared();

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    ReminderTreeModel* m_model;
    bool m_quiet = false; // changes made by the program raise no NodeClick
};

} // namespace views
