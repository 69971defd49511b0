#include "app/shell/Program.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/WindowLook.h"
#include "app/scheduler/WallClock.h"
#include "app/shell/SessionEnd.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/frmReminders.h"

#include <QApplication>
#include <cstdio>

namespace shell {

void prepareApplication(QApplication& app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keldro"));
    QCoreApplication::setApplicationName(QStringLiteral("KeldroReminder"));
    QGuiApplication::setDesktopFileName(QStringLiteral("keldro-reminder"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    app.setFont(dialogs::WindowLook::windowFont());
}

void showAnotherInstanceMessage()
{
    const QString message = SingleInstance::anotherInstanceMessage();
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    std::fflush(stderr);
    dialogs::showMessage(message);
}

int runProgram(QApplication& app)
{
    SingleInstance instance;
    if (!instance.tryAcquire()) {
        showAnotherInstanceMessage();
        return 0;
    }

    scheduler::SystemClock clock;
    frmReminders main(clock);
    // FireReminder (sounds, sends and the alert window) is handed to the clock here:
    // main.setFireReminder(...);

    // A log-out, a shut-down or a request to stop ends the program through its exit sequence.
    SessionEnd sessionEnd([&main] { main.exitSequence(); });

    main.Form_Load();
    return app.exec();
}

} // namespace shell
