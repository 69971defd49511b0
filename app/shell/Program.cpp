#include "app/shell/Program.h"

#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/WindowLook.h"
#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/SleepWatch.h"
#include "app/scheduler/WallClock.h"
#include "app/shell/SessionEnd.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/SnoozeWiring.h"
#include "app/shell/frmReminders.h"
#include "app/snooze/SnoozeFile.h"
#include "app/snooze/SnoozeKeeper.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"

#include <QApplication>
#include <cstdio>

namespace shell {

void prepareApplication(QApplication& app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keldro"));
    QCoreApplication::setApplicationName(QStringLiteral("KeldroReminder"));
    QGuiApplication::setDesktopFileName(QStringLiteral("keldro-reminder"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // No icon for the whole application: each window of ours carries the bell. An application icon
    // would be drawn, in every size the window system takes, for the tray's own window and for the
    // hidden main window as soon as they are made, before anyone has looked at either.
    app.setFont(dialogs::WindowLook::windowFont());
}

namespace {

void tell(const QString& message, dialogs::MessageIcon icon)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    std::fflush(stderr);
    dialogs::showMessage(message, icon);
}

} // namespace

void showAnotherInstanceMessage()
{
    tell(SingleInstance::anotherInstanceMessage(), dialogs::MessageIcon::Standard);
}

int runProgram(QApplication& app, const QStringList& calendarFiles)
{
    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        break;
    case SingleInstance::Outcome::HeldByAnother:
        showAnotherInstanceMessage();
        return 0;
    case SingleInstance::Outcome::Failed:
        // Not knowing whether another copy runs, this one does not start: two copies would fire
        // every reminder twice and write over each other's file.
        tell(SingleInstance::cannotLockMessage(instance.problem()), dialogs::MessageIcon::Error);
        return 1;
    }

    scheduler::SystemClock clock;
    // What a due reminder does: its sounds, its sends and the alert window. The alert object is
    // made at the first firing and kept for the run.
    scheduler::DorliskAlertPresenter alert;
    scheduler::ReminderFiring firing(alert);
    // The reminders, for everything that reads or changes them.
    store::ReminderBook book(store::DataLocation::remindersFilePath());
    frmReminders main(book, clock);
    // Snoozed alerts, and what fell due while the program was not running, kept beside the
    // reminders file: due reminders pass through it on their way to the firing.
    snooze::SnoozeKeeper snoozes(clock, book, snooze::SnoozeFile::pathBeside(book.path()));
    connectSnoozes(main, snoozes, firing, alert);
    // The last minute tested is kept at the end of the run and before the computer sleeps.
    const auto keepChecked = [&snoozes, &main] { keepLastChecked(main, snoozes); };
    // A computer waking from sleep catches up at once on the reminders due while it slept.
    scheduler::SleepWatch sleepWatch;
    QObject::connect(&sleepWatch, &scheduler::SleepWatch::goingToSleep, &snoozes, keepChecked);
    QObject::connect(&sleepWatch, &scheduler::SleepWatch::woke, main.clockTimer(),
                     &scheduler::ReminderClock::wake);

    // A log-out, a shut-down or a request to stop ends the program through its exit sequence.
    SessionEnd sessionEnd([&main] { main.exitSequence(); });

    main.Form_Load();
    // Asked to end while start-up waited on a message: the exit sequence has run and every event
    // loop has been told to leave. Entering the main loop now would run on with no tray icon.
    if (main.hasExited()) {
        keepChecked();
        return 0;
    }
    if (!calendarFiles.isEmpty())
        QMetaObject::invokeMethod(
            &main, [&main, calendarFiles] { main.importCalendarFiles(calendarFiles); }, Qt::QueuedConnection);
    const int status = app.exec();
    keepChecked();
    return status;
}

} // namespace shell
