/*
 * Places one SnoozeKeeper between the main window, the firing and the alert presenter by handing
 * each of them lambdas that capture the others by reference, so all four objects must outlive the
 * event loop. keepLastChecked saves the clock's last tested minute into the keeper.
 */
#include "app/shell/SnoozeWiring.h"

#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/shell/frmReminders.h"
#include "app/snooze/SnoozeKeeper.h"

namespace shell {

void connectSnoozes(frmReminders& main, snooze::SnoozeKeeper& snoozes, scheduler::ReminderFiring& firing,
                    scheduler::DorliskAlertPresenter& alert)
{
    // The keeper's callback wraps the firing's callback, so the keeper sees each due reminder
    // before it fires.
    main.setFireReminder(snoozes.fireCallback(firing.fireCallback()));
    snoozes.setReturnCallback([&firing](store::ReminderId id, const store::Alarm& snapshot,
                                        const QString& message) { firing.ShowAgain(id, snapshot, message); });
    alert.setSnoozeTaker([&snoozes](const QString& title, const QString& message, int minutes) {
        return snoozes.snooze(title, message, minutes);
    });
    alert.setOffersSnooze(true);
    main.setReminderNotes([&snoozes](store::ReminderId id) { return snoozes.noteFor(id); });
    QObject::connect(&snoozes, &snooze::SnoozeKeeper::snoozeChanged, &main,
                     &frmReminders::reminderNoteChanged);
    QObject::connect(main.clockTimer(), &scheduler::ReminderClock::clockJumped, &snoozes,
                     &snooze::SnoozeKeeper::clockMoved);
    // This runs last, after every callback is set, and the minute start() returns becomes the
    // clock's catch-up point.
    main.setCatchUpSince(snoozes.start());
}

void keepLastChecked(frmReminders& main, snooze::SnoozeKeeper& snoozes)
{
    snoozes.keep(main.clockTimer()->lastMinute());
}

} // namespace shell
