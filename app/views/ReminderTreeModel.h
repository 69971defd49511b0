#pragma once

#include "app/store/Alarms.h"
#include "app/store/KeyIndex.h"
#include "app/store/ReminderId.h"
#include "app/store/TextArena.h"

#include <QAbstractListModel>
#include <QIcon>
#include <functional>
#include <vector>

namespace views {

// The nodes of the reminder tree: a flat list, one node per reminder, in the order they were
// added. A node has a key ("k" followed by the reminder's name, unique without regard to letter
// case), a text (the name), which is also its tool tip, shown as plain text whatever it holds, and
// the identity of its reminder. Look-ups by key take constant time, so a list of 100,000 reminders
// is filled and searched without delay; texts and keys sit in arenas, so a node costs a few bytes
// beside its texts.
//
// A node may carry a note of its reminder's state, asked of a note source when the node is shown
// ("Snoozed until 9:45 AM"): the node shows it after the name and another picture, and its tool
// tip below the name.
class ReminderTreeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles
    {
        KeyRole = Qt::UserRole + 1,
    };

    explicit ReminderTreeModel(QObject* parent = nullptr);

    // Image 1 of imlReminders: the picture every node shows.
    void setNodeIcon(const QIcon& icon);

    // The picture a node with a note shows in place of that one.
    void setNotedIcon(const QIcon& icon) { m_notedIcon = icon; }
    // The note of a reminder, empty for none.
    using NoteSource = std::function<QString(store::ReminderId)>;
    void setNoteSource(NoteSource source);
    // The note of a reminder changed: its node is shown anew.
    void noteChanged(store::ReminderId id);
    // The note of the node at a row (empty for none).
    QString noteAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Removes every node.
    void clear();
    // One node per record of the collection, in its order, under the key "k" + name, with the
    // identity given for its position (none when `ids` is empty); a record whose key is already
    // taken gets no second node.
    void resetFrom(const store::Alarms& alarms, const std::vector<store::ReminderId>& ids = {});
    // Adds a node at the end. False (and nothing added) when the key is taken.
    bool addNode(const QString& key, const QString& text, store::ReminderId id = {});
    // The row of the node with that key (letter case not counting), or -1.
    int rowOfKey(const QString& key) const;
    // The row of the node of that reminder, or -1.
    int rowOfId(store::ReminderId id) const;
    QString keyAt(int row) const;
    QString textAt(int row) const;
    store::ReminderId idAt(int row) const;
    // Changes text and key of a node in place. False (and nothing changed) when the row does not
    // exist or another node has the key.
    bool setNode(int row, const QString& text, const QString& key);
    // Removes the node at a row. False when there is no such row.
    bool removeNodeAt(int row);

private:
    void compactTexts();
    store::TextArena::Handle storeText(QStringView text, QStringView key, bool& isKeyTail);

    // A node's text, unless it is its key without the key's first letter (as the program makes
    // every key: "k" + name), which is then not kept twice.
    store::TextArena m_texts;
    std::vector<store::TextArena::Handle> m_textOfRow;
    std::vector<bool> m_textIsKeyTail;
    store::KeyIndex m_keys; // the key of each row
    std::vector<store::ReminderId> m_idOfRow;
    QIcon m_icon;
    QIcon m_notedIcon;
    NoteSource m_notes;
};

} // namespace views
