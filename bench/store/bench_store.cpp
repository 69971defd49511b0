// Loading and saving the reminders file at 1,000, 10,000 and 100,000 reminders, and the reminder
// book's load of the same file with the reminders' identities beside it (book_load_N), and without
// them yet, when every reminder is given one and the identities file is written (book_first_load_N).
// Peak memory is measured in a fresh child process per size, so sizes do not inherit each
// other's peaks: rss_N is the peak resident set of a process that loaded N reminders, less the
// same process's resident set before the load.
#include "app/store/NotifyList.h"
#include "app/store/ReminderBook.h"
#include "app/store/RemindersFile.h"
#include "app/store/TimeText.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace store;

namespace {

std::unique_ptr<Alarms> collectionOf(int count)
{
    auto alarms = std::make_unique<Alarms>();
    alarms->reserve(count);
    for (int i = 0; i < count; ++i) {
        // About 350 bytes a reminder in the file, names and messages of an everyday length.
        const QString name = QStringLiteral("Weekly team meeting %1").arg(i);
        alarms->Add(
            name,
            QStringLiteral("Bring the notes & the <draft> agenda for room %1; call Zoë about the café "
                           "order.\r\nSecond line.")
                .arg(i),
            QString::number(1 + i % 4),
            TimeText::write(QDate(2027, 3, 1 + i % 28), ((1 + i % 12) % 12 + 12) * 60 + i % 60),
            NotifyList::join({QStringLiteral("/home/user/Music/bell-%1.mp3").arg(i % 100),
                              QStringLiteral("someone%1@example.com").arg(i % 100),
                              NotifyList::smsDestination(QStringLiteral("5551234%1").arg(i % 100),
                                                         QStringLiteral("sms.example.com"))}),
            reminderKey(name));
    }
    return alarms;
}

int measureMemory(const QString& path)
{
    const double before = bench::residentMiB();
    RemindersFile file(path);
    auto loaded = file.load();
    const double peak = bench::peakResidentMiB();
    std::printf("%d %.3f\n", loaded.alarms->Count(), peak - before);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir folder;
    const QList<int> counts = {1000, 10000, 100000};
    for (int count : counts) {
        const QString path = folder.filePath(QStringLiteral("Reminders-%1.xml").arg(count));
        const auto alarms = collectionOf(count);
        RemindersFile file(path);
        const int runs = count >= 100000 ? 9 : 25;
        const double save = bench::medianMs(runs, [&] { file.save(*alarms); });
        // Loading only: dropping the loaded collection afterwards is left out of the time.
        // The CPU time of the load is printed beside its wall time: on a machine shared with other
        // work the wall time also counts the waits for a core.
        std::vector<double> loads;
        std::vector<double> loadsCpu;
        for (int run = 0; run < runs; ++run) {
            RemindersFile reader(path);
            QElapsedTimer timer;
            const double cpuBefore = bench::processCpuMs();
            timer.start();
            auto loaded = reader.load();
            loads.push_back(double(timer.nsecsElapsed()) / 1e6);
            loadsCpu.push_back(bench::processCpuMs() - cpuBefore);
            if (loaded.alarms->Count() != count)
                qFatal("loaded %d of %d reminders", loaded.alarms->Count(), count);
        }
        const double load = bench::median(loads);
        bench::printFigure(QStringLiteral("load_%1").arg(count), load, QStringLiteral("ms"));
        bench::printFigure(QStringLiteral("load_cpu_%1").arg(count), bench::median(loadsCpu),
                           QStringLiteral("ms"));
        bench::printFigure(QStringLiteral("save_%1").arg(count), save, QStringLiteral("ms"));

        // The book's load: the file, then the identities beside it.
        QFile::remove(store::IdentitiesFile::pathBeside(path));
        QElapsedTimer first;
        first.start();
        {
            ReminderBook book(path);
            book.reload();
        }
        const double firstLoad = double(first.nsecsElapsed()) / 1e6;
        std::vector<double> bookLoads;
        for (int run = 0; run < runs; ++run) {
            ReminderBook book(path);
            QElapsedTimer timer;
            timer.start();
            book.reload();
            bookLoads.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (book.count() != count)
                qFatal("the book read %d of %d reminders", book.count(), count);
        }
        bench::printFigure(QStringLiteral("book_load_%1").arg(count), bench::median(bookLoads),
                           QStringLiteral("ms"));
        bench::printFigure(QStringLiteral("book_first_load_%1").arg(count), firstLoad, QStringLiteral("ms"));
    }

    // The memory children start only after every timing: once this process has started a child
    // through QProcess, its loads run markedly slower on some machines (a 100,000-reminder load by
    // some 70%, much of it in the C library's copying), and the program reads its file at start-up,
    // before it ever starts a process.
    for (int count : counts) {
        const QString path = folder.filePath(QStringLiteral("Reminders-%1.xml").arg(count));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), path});
        child.waitForFinished(120000);
        const QList<QByteArray> answer = child.readAllStandardOutput().trimmed().split(' ');
        const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        bench::printFigure(QStringLiteral("rss_%1").arg(count), answer.value(1).toDouble(),
                           QStringLiteral("MB"));
        bench::printFigure(QStringLiteral("file_%1").arg(count), fileMiB, QStringLiteral("MB"));
    }
    return 0;
}
