#pragma once

class QDateTime;

namespace scheduler {
class DorliskAlertPresenter;
class ReminderFiring;
} // namespace scheduler
namespace snooze {
class SnoozeKeeper;
}

namespace shell {

class frmReminders;

// Puts the snooze keeper between the main window's clock and the firing, before Form_Load: due
// reminders pass through the keeper, the alerts offer Snooze and the keeper takes each snooze,
// snoozed alerts come back through the firing, the tree and the details pane show pending snoozes,
// a jump of the wall clock re-aims the keeper, and the clock catches up at start from the minute
// the keeper read. Reads the snoozes file (SnoozeKeeper::start()).
void connectSnoozes(frmReminders& main, snooze::SnoozeKeeper& snoozes, scheduler::ReminderFiring& firing,
                    scheduler::DorliskAlertPresenter& alert);

// Keeps the last minute the main window's clock tested (at the end of the run, before sleep).
void keepLastChecked(frmReminders& main, snooze::SnoozeKeeper& snoozes);

} // namespace shell
