#include "app/views/ReminderTree.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/WindowLook.h"
#include "app/views/ReminderTreeModel.h"

#include <QHeaderView>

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

ReminderTree::ReminderTree(QWidget* parent) : QTreeView(parent), m_model(new ReminderTreeModel(this))
{
    setObjectName(QStringLiteral("trvReminders"));
    m_model->setNodeIcon(dialogs::Artwork::icon(kReminderPicture));
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // rows of one height: 100,000 nodes lay out at once
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    setFont(dialogs::WindowLook::windowFont());
    header()->setStretchLastSection(true);
    // Given, so the hidden header never measures its font for it (one column, stretched to the
    // view's width, is far wider): a tree in a window never shown lays out no text.
    header()->setMinimumSectionSize(20);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xA9, 0xB4, 0xC2)); // the frame line
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    // A click on the node already chosen fills the details again.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() == selectedRow())
            emit NodeClick(m_model->keyAt(index.row()));
    });
}

int ReminderTree::nodeCount() const
{
    return m_model->rowCount();
}

void ReminderTree::clearNodes()
{
    Quiet quiet(m_quiet);
    m_model->clear();
}

void ReminderTree::loadFrom(const store::Alarms& alarms)
{
    Quiet quiet(m_quiet);
    m_model->resetFrom(alarms);
}

bool ReminderTree::addNode(const QString& key, const QString& text)
{
    Quiet quiet(m_quiet);
    return m_model->addNode(key, text);
}

int ReminderTree::findNode(const QString& key) const
{
    return m_model->rowOfKey(key);
}

void ReminderTree::selectNode(int row)
{
    const QModelIndex node = m_model->index(row);
    if (!node.isValid())
        return;
    Quiet quiet(m_quiet);
    scrollTo(node, QAbstractItemView::EnsureVisible);
    selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

int ReminderTree::selectedRow() const
{
    // One node at most is selected; it need not be the current row (the focus alone makes a row
    // current without selecting it).
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

QString ReminderTree::selectedKey() const
{
    return m_model->keyAt(selectedRow());
}

QString ReminderTree::selectedText() const
{
    return m_model->textAt(selectedRow());
}

bool ReminderTree::setSelectedNode(const QString& text, const QString& key)
{
    Quiet quiet(m_quiet);
    return m_model->setNode(selectedRow(), text, key);
}

bool ReminderTree::setNodeAt(int row, const QString& text, const QString& key)
{
    Quiet quiet(m_quiet);
    return m_model->setNode(row, text, key);
}

bool ReminderTree::removeNodeAt(int row)
{
    Quiet quiet(m_quiet);
    return m_model->removeNodeAt(row);
}

void ReminderTree::clearSelectedNode()
{
    Quiet quiet(m_quiet);
    selectionModel()->clearSelection();
}

void ReminderTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (m_quiet)
        return;
    const int row = selectedRow();
    if (row >= 0)
        emit NodeClick(m_model->keyAt(row));
    else if (!deselected.isEmpty())
        emit selectionCleared();
}

} // namespace views
