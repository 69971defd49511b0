/*
 * Fills the snooze menu with one action per length, each holding its minutes as data and in its
 * object name, and turns a triggered action into chosen with those minutes.
 */
#include "alerts/SnoozeChoice.h"

#include "alerts/SnoozeLengths.h"

namespace dorlisk {

SnoozeChoice::SnoozeChoice(const QList<int>& lengths, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("mnuSnooze"));
    for (int minutes : lengths) {
        QAction* action = addAction(snooze::caption(minutes));
        action->setObjectName(QStringLiteral("mnuSnooze%1").arg(minutes));
        action->setData(minutes);
        connect(action, &QAction::triggered, this, [this, minutes] { emit chosen(minutes); });
    }
    // The menu deletes itself after any hiding, whether a length was chosen or Escape closed it.
    connect(this, &QMenu::aboutToHide, this, &QObject::deleteLater);
}

void SnoozeChoice::popUpUnder(QWidget* button)
{
    popup(button->mapToGlobal(QPoint(0, button->height())));
    if (!actions().isEmpty())
        setActiveAction(actions().constFirst());
}

} // namespace dorlisk
