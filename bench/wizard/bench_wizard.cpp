// The reminder wizard over a main window holding 10,000 reminders (median of the runs):
//   wizard_open         from the create button's click to the wizard painted on screen, with its
//                       provider list read and its recent entries restored (goal: 100 ms)
//   finish_saved_10000  from Finish to the reminder filed, the tree updated and the whole file
//                       saved (goal: 50 ms)
#include "app/dialogs/WindowLook.h"
#include "app/scheduler/WallClock.h"
#include "app/settings/Settings.h"
#include "app/shell/frmReminders.h"
#include "app/store/DataLocation.h"
#include "app/store/NotifyList.h"
#include "app/store/ReminderBook.h"
#include "app/store/RemindersFile.h"
#include "app/store/TimeText.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "app/wizard/frmWizard.h"
#include "bench/support/BenchSupport.h"
#include "controls/HoverButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

// Written by writeReminders and checked after the load; the final check expects kReminders +
// kRuns, one new reminder for each finishing run.
constexpr int kReminders = 10000;
// An odd number of samples, so each median is a single middle value.
constexpr int kRuns = 21;

// Writes all reminders straight to the file before any window exists, so that Form_Load reads
// them. The kind cycles "1" to "4", the day runs 1 to 28 March, and every third reminder (i % 3 ==
// 0) gets a sound and an address. For example, i = 5 gives kind "2" on 6 March at 09:30 with no
// notifications.
bool writeReminders()
{
    store::Alarms alarms;
    alarms.reserve(kReminders);
    for (int i = 0; i < kReminders; ++i) {
        const QString name = QStringLiteral("Reminder %1").arg(i);
        alarms.Add(store::Alarm(name, QStringLiteral("Message of reminder %1").arg(i),
                                QString::number(1 + i % 4),
                                store::TimeText::write(QDate(2026, 3, 1 + i % 28), 9 * 60 + 30),
                                i % 3 ? QString()
                                      : store::NotifyList::join({QStringLiteral("/home/me/Sounds/bell.mp3"),
                                                                 QStringLiteral("me@example.com")})),
                   store::reminderKey(name));
    }
    // The same path that the ReminderBook in main reads.
    store::RemindersFile file(store::DataLocation::remindersFilePath());
    return file.save(alarms);
}

class FixedClock : public scheduler::WallClock
{
public:
    // A fixed "now", so that every run sees the same time against the same reminders.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 7), QTime(19, 5, 30)); }
};

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    bench::isolateFolders(root.path());
    QApplication app(argc, argv);
    app.setFont(dialogs::WindowLook::windowFont());
    if (!writeReminders()) {
        std::fprintf(stderr, "bench_wizard: could not write the reminders\n");
        return 1;
    }
    settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
    // Written before the window loads, so that the wizard has recent addresses to restore while it
    // opens.
    settings::SaveSetting(QStringLiteral("LastEmails"), QStringLiteral("me@example.com;you@example.com;"));

    FixedClock clock;
    store::ReminderBook book(store::DataLocation::remindersFilePath());
    shell::frmReminders main(book, clock);
    main.setBalloonsFactory([](QSystemTrayIcon*) { return nullptr; });
    main.Form_Load();
    main.viewReminders();
    // A partial load would make both figures measure a smaller tree.
    if (book.count() != kReminders) {
        std::fprintf(stderr, "bench_wizard: %d reminders loaded\n", book.count());
        return 1;
    }
    controls::HoverButton* create = main.toolBar()->button(views::ReminderToolBar::CreateReminder);

    QElapsedTimer elapsed;
    std::vector<double> open;
    std::vector<double> finish;
    bool finishing = false;
    int run = 0;
    // This handler drives both phases. While opening, it stops the clock once the wizard is
    // painted and closes it. While finishing, it fills the name and message and steps two pages.
    // It then restarts the clock, and the third Next is the one that files the reminder.
    QObject::connect(&main, &shell::frmReminders::wizardShown, &main, [&](QWidget* shown) {
        auto* wizard = static_cast<wizard::frmWizard*>(shown);
        wizard->repaint(); // painted on screen before the clock stops
        open.push_back(elapsed.nsecsElapsed() / 1e6);
        if (!finishing) {
            wizard->cmbClose_Click();
            return;
        }
        wizard->nameBox()->setText(QStringLiteral("Benchmark %1").arg(run));
        wizard->messageBox()->setPlainText(QStringLiteral("Made by the benchmark"));
        wizard->cmdNext_Click();
        wizard->cmdNext_Click();
        // Restarting here keeps the form filling out of the finish figure.
        elapsed.start();
        wizard->cmdNext_Click();
    });
    // Ends the finish timing; during the opening phase the signal is ignored.
    QObject::connect(&main, &shell::frmReminders::commandFinished, &main, [&](int) {
        if (finishing)
            finish.push_back(elapsed.nsecsElapsed() / 1e6);
    });

    // No event loop runs between clicks, so the counts checked below hold only if the wizard
    // shows, and finishes, inside performClick.
    for (run = 0; run < kRuns; ++run) {
        elapsed.start();
        create->performClick();
    }
    // Taken before the second loop, so the opening samples that the finishing runs also push are
    // left out.
    const double openMs = bench::median(open);
    finishing = true;
    for (run = 0; run < kRuns; ++run) {
        elapsed.start();
        create->performClick();
    }
    if (finish.size() != size_t(kRuns) || book.count() != kReminders + kRuns) {
        std::fprintf(stderr, "bench_wizard: %zu finishes, %d reminders\n", finish.size(), book.count());
        return 1;
    }
    bench::printFigure(QStringLiteral("wizard_open"), openMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("finish_saved_10000"), bench::median(finish), QStringLiteral("ms"));
    return 0;
}
