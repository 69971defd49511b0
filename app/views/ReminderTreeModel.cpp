#include "app/views/ReminderTreeModel.h"

namespace views {

ReminderTreeModel::ReminderTreeModel(QObject* parent) : QAbstractListModel(parent) {}

void ReminderTreeModel::setNodeIcon(const QIcon& icon)
{
    m_icon = icon;
    if (!m_nodes.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_nodes.size()) - 1), {Qt::DecorationRole});
}

int ReminderTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_nodes.size());
}

QVariant ReminderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(m_nodes.size()))
        return {};
    const Node& node = m_nodes[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node.text;
    case Qt::DecorationRole:
        return m_icon;
    case KeyRole:
        return node.key;
    default:
        return {};
    }
}

void ReminderTreeModel::clear()
{
    beginResetModel();
    m_nodes.clear();
    m_rowByKey.clear();
    endResetModel();
}

void ReminderTreeModel::resetFrom(const store::Alarms& alarms)
{
    beginResetModel();
    m_nodes.clear();
    m_rowByKey.clear();
    m_nodes.reserve(static_cast<size_t>(alarms.Count()));
    m_rowByKey.reserve(alarms.Count());
    for (const store::AlarmPtr& alarm : alarms) {
        const QString key = store::reminderKey(alarm->AlarmName());
        const QString folded = fold(key);
        if (m_rowByKey.contains(folded))
            continue;
        m_rowByKey.insert(folded, static_cast<int>(m_nodes.size()));
        m_nodes.push_back({key, alarm->AlarmName()});
    }
    endResetModel();
}

bool ReminderTreeModel::addNode(const QString& key, const QString& text)
{
    const QString folded = fold(key);
    if (m_rowByKey.contains(folded))
        return false;
    const int row = static_cast<int>(m_nodes.size());
    beginInsertRows(QModelIndex(), row, row);
    m_nodes.push_back({key, text});
    m_rowByKey.insert(folded, row);
    endInsertRows();
    return true;
}

int ReminderTreeModel::rowOfKey(const QString& key) const
{
    return m_rowByKey.value(fold(key), -1);
}

QString ReminderTreeModel::keyAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_nodes.size()))
        return {};
    return m_nodes[static_cast<size_t>(row)].key;
}

QString ReminderTreeModel::textAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_nodes.size()))
        return {};
    return m_nodes[static_cast<size_t>(row)].text;
}

bool ReminderTreeModel::setNode(int row, const QString& text, const QString& key)
{
    if (row < 0 || row >= static_cast<int>(m_nodes.size()))
        return false;
    const QString folded = fold(key);
    const int owner = m_rowByKey.value(folded, -1);
    if (owner != -1 && owner != row)
        return false;
    Node& node = m_nodes[static_cast<size_t>(row)];
    m_rowByKey.remove(fold(node.key));
    node.key = key;
    node.text = text;
    m_rowByKey.insert(folded, row);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole, KeyRole});
    return true;
}

bool ReminderTreeModel::removeNodeAt(int row)
{
    if (row < 0 || row >= static_cast<int>(m_nodes.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rowByKey.remove(fold(m_nodes[static_cast<size_t>(row)].key));
    m_nodes.erase(m_nodes.begin() + row);
    reindexFrom(row);
    endRemoveRows();
    return true;
}

void ReminderTreeModel::reindexFrom(int row)
{
    for (int r = row; r < static_cast<int>(m_nodes.size()); ++r)
        m_rowByKey[fold(m_nodes[static_cast<size_t>(r)].key)] = r;
}

} // namespace views
