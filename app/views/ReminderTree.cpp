#include "app/views/ReminderTree.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/WindowLook.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderTreeModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace views {

ReminderTree::ReminderTree(ReminderNodes& nodes, QWidget* parent) : QTreeView(parent), m_nodes(nodes)
{
    setObjectName(QStringLiteral("trvReminders"));
    nodes.model()->setNotedIcon(dialogs::Artwork::icon(kSnoozedPicture));
    nodes.model()->setNodeIcon(dialogs::Artwork::icon(kReminderPicture));
    setModel(nodes.model());
    // The selection the nodes keep, in place of the one the view made for itself.
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(nodes.selection());
    delete own;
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
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xA9, 0xB4, 0xC2)); // the frame line
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    // A click on the node already chosen fills the details again.
    connect(this, &QTreeView::clicked, &nodes, [&nodes](const QModelIndex& index) {
        if (index.isValid())
            nodes.rowClicked(index.row());
    });
    connect(&nodes, &ReminderNodes::nodeSelected, this,
            [this](const QModelIndex& node) { scrollTo(node, QAbstractItemView::EnsureVisible); });
    // A node selected before the view was made comes into sight once it has its size.
    const QModelIndex current = nodes.selection()->currentIndex();
    if (current.isValid())
        QMetaObject::invokeMethod(
            this, [this] { scrollTo(currentIndex(), QAbstractItemView::EnsureVisible); },
            Qt::QueuedConnection);
}

} // namespace views
