#pragma once

#include <QTreeView>

namespace views {

class ReminderNodes;

// trvReminders on screen: the nodes as a flat list with the reminder picture, in the order they
// were added. The view shows a ReminderNodes and shares its selection; a node the program selects
// is scrolled into sight.
class ReminderTree : public QTreeView
{
    Q_OBJECT

public:
    static inline const QString kReminderPicture = QStringLiteral(":/views/reminder.svg");
    // A reminder whose alert is snoozed.
    static inline const QString kSnoozedPicture = QStringLiteral(":/views/reminder-snoozed.svg");

    explicit ReminderTree(ReminderNodes& nodes, QWidget* parent = nullptr);

    ReminderNodes& nodes() const { return m_nodes; }

private:
    ReminderNodes& m_nodes;
};

} // namespace views
