#include "app/views/ReminderNodes.h"

#include "app/views/ReminderTreeModel.h"

#include <QItemSelectionModel>

namespace views {
namespace {

class Quiet
{
public:
    explicit Quiet(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~Quiet() { m_flag = m_previous; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

ReminderNodes::ReminderNodes(QObject* parent)
    : QObject(parent), m_model(new ReminderTreeModel(this)),
      m_selection(new QItemSelectionModel(m_model, this))
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ReminderNodes::selectionChanged);
}

int ReminderNodes::nodeCount() const
{
    return m_model->rowCount();
}

void ReminderNodes::clearNodes()
{
    Quiet quiet(m_quiet);
    m_model->clear();
}

void ReminderNodes::loadFrom(const store::Alarms& alarms)
{
    Quiet quiet(m_quiet);
    m_model->resetFrom(alarms);
}

bool ReminderNodes::addNode(const QString& key, const QString& text)
{
    Quiet quiet(m_quiet);
    return m_model->addNode(key, text);
}

int ReminderNodes::findNode(const QString& key) const
{
    return m_model->rowOfKey(key);
}

void ReminderNodes::selectNode(int row)
{
    const QModelIndex node = m_model->index(row);
    if (!node.isValid())
        return;
    Quiet quiet(m_quiet);
    m_selection->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    emit nodeSelected(node);
}

int ReminderNodes::selectedRow() const
{
    // One node at most is selected; it need not be the current row (the focus alone makes a row
    // current without selecting it).
    const QModelIndexList selected = m_selection->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QString ReminderNodes::selectedKey() const
{
    return m_model->keyAt(selectedRow());
}

QString ReminderNodes::selectedText() const
{
    return m_model->textAt(selectedRow());
}

bool ReminderNodes::setSelectedNode(const QString& text, const QString& key)
{
    Quiet quiet(m_quiet);
    return m_model->setNode(selectedRow(), text, key);
}

bool ReminderNodes::setNodeAt(int row, const QString& text, const QString& key)
{
    Quiet quiet(m_quiet);
    return m_model->setNode(row, text, key);
}

bool ReminderNodes::removeNodeAt(int row)
{
    Quiet quiet(m_quiet);
    return m_model->removeNodeAt(row);
}

void ReminderNodes::clearSelectedNode()
{
    Quiet quiet(m_quiet);
    m_selection->clearSelection();
}

void ReminderNodes::rowClicked(int row)
{
    if (row >= 0 && row == selectedRow())
        emit NodeClick(m_model->keyAt(row));
}

void ReminderNodes::selectionChanged(const QItemSelection& /*selected*/, const QItemSelection& deselected)
{
    if (m_quiet)
        return;
    const int row = selectedRow();
    if (row >= 0)
        emit NodeClick(m_model->keyAt(row));
    else if (!deselected.isEmpty())
        emit selectionCleared();
}

} // namespace views
