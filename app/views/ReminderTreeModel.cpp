/*
 * A flat list model kept in four parallel vectors, one entry per row in each: a handle into a
 * TextArena, a flag saying the text is simply the key without its first letter, the key in a
 * KeyIndex, and the reminder id. Every edit changes all four together, so row n means the same
 * node in each. data() builds the display text, tool tip and picture from the stored text plus a
 * note asked of the note source at that moment, which is why noteChanged and setNoteSource only
 * emit dataChanged. Texts released by setNode and removeNodeAt stay in the arena until
 * compactTexts copies the live ones once the waste exceeds half of it.
 */
#include "app/views/ReminderTreeModel.h"

#include "app/dialogs/PlainText.h"

#include <algorithm>

namespace views {

ReminderTreeModel::ReminderTreeModel(QObject* parent) : QAbstractListModel(parent) {}

void ReminderTreeModel::setNodeIcon(const QIcon& icon)
{
    m_icon = icon;
    // data() reads the icon when asked, so every row is announced. With no rows there is nothing
    // to announce, and index(rowCount() - 1) would be index(-1).
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

void ReminderTreeModel::setNoteSource(NoteSource source)
{
    m_notes = std::move(source);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void ReminderTreeModel::noteChanged(store::ReminderId id)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
}

QString ReminderTreeModel::noteAt(int row) const
{
    // Without a note source every note is empty. A row out of range passes a null id to the
    // source.
    return m_notes ? m_notes(idAt(row)) : QString();
}

int ReminderTreeModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the list flat.
    return parent.isValid() ? 0 : static_cast<int>(m_textOfRow.size());
}

QVariant ReminderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString note = noteAt(index.row());
        // For the text "Call" and the note "Snoozed until 9:45 AM", the node shows "Call (Snoozed
        // until 9:45 AM)".
        return note.isEmpty() ? textAt(index.row())
                              : textAt(index.row()) + QStringLiteral(" (") + note + QLatin1Char(')');
    }
    case Qt::ToolTipRole: {
        // The name as it is, even when it looks like markup.
        const QString note = noteAt(index.row());
        return dialogs::PlainText::toolTip(note.isEmpty() ? textAt(index.row())
                                                          : textAt(index.row()) + QLatin1Char('\n') + note);
    }
    case Qt::DecorationRole:
        // The other picture is used only when one has been set and the row has a note; otherwise
        // every row shows m_icon.
        return m_notedIcon.isNull() || noteAt(index.row()).isEmpty() ? m_icon : m_notedIcon;
    case KeyRole:
        return keyAt(index.row());

    default:
        return {};
    }
}

void ReminderTreeModel::clear()
{
    beginResetModel();
    m_texts.clear();
    m_textOfRow.clear();
    m_textIsKeyTail.clear();
    m_keys = store::KeyIndex();
    m_idOfRow.clear();
    endResetModel();
}

void ReminderTreeModel::resetFrom(const store::Alarms& alarms, const std::vector<store::ReminderId>& ids)
{
    beginResetModel();
    m_texts.clear();
    m_textOfRow.clear();
    m_textIsKeyTail.clear();
    m_keys = store::KeyIndex();
    m_idOfRow.clear();
    // The count is an upper bound: records whose key is taken add no row.
    m_textOfRow.reserve(static_cast<size_t>(alarms.Count()));
    m_textIsKeyTail.reserve(static_cast<size_t>(alarms.Count()));
    m_keys.reserve(alarms.Count());
    m_idOfRow.reserve(static_cast<size_t>(alarms.Count()));
    size_t position = 0;
    for (const store::AlarmPtr& alarm : alarms) {
        // position counts every record, skipped ones too, so each record keeps the id at its own
        // position. Records beyond the end of `ids` get a null id.
        const store::ReminderId id = position < ids.size() ? ids[position] : store::ReminderId();
        ++position;
        // A record refused by appendPrefixed adds nothing to the other vectors, so they stay row
        // for row with the keys. An accepted row stores no text and sets its flag, because its
        // text is its key without the "k".
        if (!m_keys.appendPrefixed(QLatin1Char('k'), alarm->nameRef()))
            continue;
        m_textOfRow.push_back({});
        m_textIsKeyTail.push_back(true);
        m_idOfRow.push_back(id);
    }
    m_texts.squeeze();
    m_keys.squeeze();
    endResetModel();
}

bool ReminderTreeModel::addNode(const QString& key, const QString& text, store::ReminderId id)
{
    // A key that is already taken, in any letter case, adds nothing and leaves every vector as it
    // was.
    if (m_keys.find(key) >= 0)
        return false;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // The key is appended before storeText, which compares the text with that key.
    m_keys.append(key);
    bool isKeyTail = false;
    m_textOfRow.push_back(storeText(text, key, isKeyTail));
    m_textIsKeyTail.push_back(isKeyTail);
    m_idOfRow.push_back(id);
    endInsertRows();
    return true;
}

int ReminderTreeModel::rowOfKey(const QString& key) const
{
    return static_cast<int>(m_keys.find(key));
}

int ReminderTreeModel::rowOfId(store::ReminderId id) const
{
    // A null id never matches, so the null ids that resetFrom gives to unmatched records are never
    // found. The search is linear in the number of rows.
    if (id.isNull())
        return -1;
    const auto at = std::find(m_idOfRow.begin(), m_idOfRow.end(), id);
    return at == m_idOfRow.end() ? -1 : static_cast<int>(at - m_idOfRow.begin());
}

store::ReminderId ReminderTreeModel::idAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_idOfRow[static_cast<size_t>(row)];
}

QString ReminderTreeModel::keyAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_keys.keyAt(row);
}

QString ReminderTreeModel::textAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_textIsKeyTail[static_cast<size_t>(row)])
        return m_keys.keyAt(row).mid(1);
    return m_texts.text(m_textOfRow[static_cast<size_t>(row)]);
}

store::TextArena::Handle ReminderTreeModel::storeText(QStringView text, QStringView key, bool& isKeyTail)
{
    // For the key "kCall", the text "Call" is not stored and sets the flag, while the text "Call
    // 2" goes into the arena. An empty key always stores the text.
    isKeyTail = !key.isEmpty() && key.mid(1) == text;
    return isKeyTail ? store::TextArena::Handle() : m_texts.add(text);
}

bool ReminderTreeModel::setNode(int row, const QString& text, const QString& key)
{
    // replaceAt is tried before anything else, so a refused key leaves the text, the flag and the
    // arena untouched.
    if (row < 0 || row >= rowCount() || !m_keys.replaceAt(row, key))
        return false;
    store::TextArena::Handle& stored = m_textOfRow[static_cast<size_t>(row)];
    // The old text is released before the new one is stored. The released bytes count as waste
    // until compactTexts runs.
    m_texts.release(stored);
    bool isKeyTail = false;
    stored = storeText(text, key, isKeyTail);
    m_textIsKeyTail[static_cast<size_t>(row)] = isKeyTail;
    // Compaction comes after the handle has been replaced, so only live texts are copied.
    compactTexts();
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole, KeyRole});
    return true;
}

bool ReminderTreeModel::removeNodeAt(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_keys.removeAt(row);
    m_texts.release(m_textOfRow[static_cast<size_t>(row)]);
    // All three vectors lose the same row, which keeps them in step with the key index, whose
    // entry was removed above.
    m_textOfRow.erase(m_textOfRow.begin() + row);
    m_textIsKeyTail.erase(m_textIsKeyTail.begin() + row);
    m_idOfRow.erase(m_idOfRow.begin() + row);
    compactTexts();
    endRemoveRows();
    return true;
}

void ReminderTreeModel::compactTexts()
{
    // Texts of changed and removed nodes stay in the arena until they are half of it.
    if (m_texts.wastedBytes() * 2 <= m_texts.usedBytes())
        return;
    store::TextArena fresh;
    fresh.reserve(m_texts.usedBytes() - m_texts.wastedBytes() + 1);
    // Every row's handle is replaced by one into the fresh arena, so no handle into the old arena
    // survives the move.
    for (store::TextArena::Handle& text : m_textOfRow)
        text = fresh.add(m_texts.ref(text));
    m_texts = std::move(fresh);
}

} // namespace views
