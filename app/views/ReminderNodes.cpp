/*
 * Keeps the tree's model and a selection model in step with a ReminderBook, and turns changes of
 * the selection into signals. Book signals and program requests change the model or the selection
 * inside a Quiet scope, so onSelectionChanged raises no NodeClick or selectionCleared for them.
 * Each path then calls noteSelection, which emits selectedChanged only when the selected reminder
 * differs from m_noted, so each change is told once. Program selections also emit nodeSelected,
 * which lets a view scroll to the node.
 */
#include "app/views/ReminderNodes.h"

#include "app/store/ReminderBook.h"
#include "app/views/ReminderTreeModel.h"

#include <QItemSelectionModel>

namespace views {
namespace {

// Sets a flag for its own lifetime. It restores the flag's earlier value rather than false, so
// nested scopes leave the flag set until the outermost one ends.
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

ReminderNodes::ReminderNodes(const store::ReminderBook& book, QObject* parent)
    : QObject(parent), m_book(book), m_model(new ReminderTreeModel(this)),
      m_selection(new QItemSelectionModel(m_model, this))
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ReminderNodes::onSelectionChanged);
    connect(&book, &store::ReminderBook::reminderAdded, this, &ReminderNodes::reminderAdded);
    connect(&book, &store::ReminderBook::reminderChanged, this, &ReminderNodes::reminderChanged);
    connect(&book, &store::ReminderBook::reminderRemoved, this, &ReminderNodes::reminderRemoved);
    connect(&book, &store::ReminderBook::reloaded, this, &ReminderNodes::reloaded);
    Quiet quiet(m_quiet);
    m_model->resetFrom(book.alarms(), book.ids());
}

int ReminderNodes::nodeCount() const
{
    return m_model->rowCount();
}

void ReminderNodes::reminderAdded(store::ReminderId id)
{
    const std::shared_ptr<const store::Alarm> alarm = m_book.find(id);
    if (!alarm)
        return;
    Quiet quiet(m_quiet);
    const QString name = alarm->AlarmName();
    m_model->addNode(store::reminderKey(name), name, id);
}

void ReminderNodes::reminderChanged(store::ReminderId id)
{
    const std::shared_ptr<const store::Alarm> alarm = m_book.find(id);
    const int row = m_model->rowOfId(id);
    // There is nothing to change when the book no longer holds the reminder, or when the reminder
    // has no node, as happens to a reminder whose key was already taken when resetFrom ran.
    if (!alarm || row < 0)
        return;
    Quiet quiet(m_quiet);
    const QString name = alarm->AlarmName();
    m_model->setNode(row, name, store::reminderKey(name));
}

void ReminderNodes::reminderRemoved(store::ReminderId id)
{
    {
        Quiet quiet(m_quiet);
        // For an unknown reminder rowOfId gives -1, and removeNodeAt refuses -1, so nothing is
        // removed. The Quiet scope ends before noteSelection, so the loss of a selected node is
        // still told through selectedChanged.
        m_model->removeNodeAt(m_model->rowOfId(id));
    }
    noteSelection();
}

void ReminderNodes::reloaded()
{
    // The reminder chosen before stays chosen while the book still holds it.
    const store::ReminderId chosen = selectedId();
    // The chosen reminder is read before resetFrom, which discards every row and so also the
    // selection.
    QModelIndex node;
    {
        Quiet quiet(m_quiet);
        m_model->resetFrom(m_book.alarms(), m_book.ids());
        m_selection->clear();
        node = m_model->index(m_model->rowOfId(chosen));
        if (node.isValid())
            m_selection->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }
    // nodeSelected is emitted only after Quiet has ended, so the view scrolls to the node while no
    // NodeClick is raised.
    if (node.isValid())
        emit nodeSelected(node);
    noteSelection();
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
    {
        Quiet quiet(m_quiet);
        m_selection->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }
    emit nodeSelected(node);
    noteSelection();
}

void ReminderNodes::clearSelectedNode()
{
    {
        Quiet quiet(m_quiet);
        m_selection->clearSelection();
    }
    noteSelection();
}

int ReminderNodes::selectedRow() const
{
    // One node at most is selected; it need not be the current row (the focus alone makes a row
    // current without selecting it).
    const QModelIndexList selected = m_selection->selectedIndexes();
    // With SingleSelection and a one-column list, the first selected index is the only one.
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

store::ReminderId ReminderNodes::selectedId() const
{
    return m_model->idAt(selectedRow());
}

void ReminderNodes::rowClicked(int row)
{
    // The row >= 0 test keeps a -1 row from matching the -1 that selectedRow returns when nothing
    // is selected.
    if (row >= 0 && row == selectedRow())
        emit NodeClick(m_model->keyAt(row));
}

void ReminderNodes::noteSelection()
{
    const store::ReminderId id = selectedId();
    // m_noted starts as a null id, so the first report happens only once some reminder is
    // selected.
    if (id == m_noted)
        return;
    m_noted = id;
    emit selectedChanged(id);
}

void ReminderNodes::onSelectionChanged(const QItemSelection& /*selected*/, const QItemSelection& deselected)
{
    // Program changes return here before noteSelection, because each of those paths calls
    // noteSelection itself after its Quiet scope ends.
    if (m_quiet)
        return;
    const int row = selectedRow();
    if (row >= 0)
        emit NodeClick(m_model->keyAt(row));
    else if (!deselected.isEmpty())
        emit selectionCleared();
    noteSelection();
}

} // namespace views
