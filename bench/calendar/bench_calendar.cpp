// Calendar files: importing a file of 10,000 events and exporting 100,000 reminders.
// Each figure is the median of several runs; the CPU time is printed beside the wall time, since on
// a machine shared with other work the wall time also counts the waits for a core.
#include "app/calendar/CalendarExport.h"
#include "app/calendar/CalendarImport.h"
#include "app/store/NotifyList.h"
#include "app/store/TimeText.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace calendar;

namespace {

// A fixed reference moment for import and export, so every run starts from the same instant
// whatever the machine's date.
QDateTime now()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

// Events of every shape the import takes: floating, UTC and in a zone of the system; once, daily,
// weekly and monthly, some with an end; most with a display alarm, some with e-mail; a few left out.
QByteArray calendarOf(int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Calendar//EN\r\n";
    text.reserve(count * 420);
    // Indexed by i % 6, so two events in six repeat never and the rest repeat daily, weekly,
    // monthly until the end of 2030 or yearly.
    static const char* const rules[] = {
        "", "RRULE:FREQ=DAILY\r\n", "RRULE:FREQ=WEEKLY\r\n", "RRULE:FREQ=MONTHLY;UNTIL=20301231T000000Z\r\n",
        "", "RRULE:FREQ=YEARLY\r\n"};
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Offsets of 10 keep day, hour and minute at two digits without padding: event 25 gets day
        // 17, hour 11 and minute 35, a start of 20260417T113500.
        const QByteArray day = QByteArray::number(10 + i % 18);
        const QByteArray hour = QByteArray::number(10 + i % 12);
        const QByteArray minute = QByteArray::number(10 + i % 50);
        QByteArray start;
        // i % 3 rotates the start through a floating time, a UTC time with the Z suffix and a time
        // in a named zone.
        switch (i % 3) {
        case 0:
            start = "DTSTART:202604" + day + "T" + hour + minute + "00\r\n";
            break;
        case 1:
            start = "DTSTART:202604" + day + "T" + hour + minute + "00Z\r\n";
            break;
        default:
            start = "DTSTART;TZID=Europe/Berlin:202604" + day + "T" + hour + minute + "00\r\n";
            break;
        }
        // In the file the escapes read \, and \n, the iCalendar escapes for a comma and a line
        // break.
        text += "BEGIN:VEVENT\r\nUID:event-" + number + "@bench.example\r\nDTSTAMP:20260201T120000Z\r\n" +
                start + "DTEND;TZID=Europe/Berlin:20260501T100000\r\n" + rules[i % 6] +
                "SUMMARY:Weekly team meeting " + number +
                "\r\nDESCRIPTION:Bring the notes\\, the draft agenda and the café order for room " + number +
                ".\\nSecond line.\r\n";
        // Three events in four get a display alarm; events 3, 7, 11 and so on get none.
        if (i % 4 != 3)
            text +=
                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        // Every fifth event, event 0 included, also gets an e-mail alarm, so event 0 carries two
        // alarms.
        if (i % 5 == 0)
            text += "BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-PT15M\r\nSUMMARY:s\r\nDESCRIPTION:d\r\n"
                    "ATTENDEE:mailto:someone" +
                    number + "@example.com\r\nEND:VALARM\r\n";
        text += "END:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

std::vector<ExportItem> remindersOf(int count)
{
    std::vector<ExportItem> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Weekly team meeting %1").arg(i);
        // The type cycles 1 to 4, and the hour expression gives 12 to 23: reminder 0 is due at
        // 13:00 on 2027-03-01, reminder 11 at 12:11 on 2027-03-12; the destinations repeat every
        // 100 reminders, and the last field is a distinct identifier.
        items.push_back(
            {store::Alarm(
                 name,
                 QStringLiteral("Bring the notes & the <draft> agenda for room %1; call Zoë about the "
                                "café order.\nSecond line.")
                     .arg(i),
                 QString::number(1 + i % 4),
                 store::TimeText::write(QDate(2027, 3, 1 + i % 28), ((1 + i % 12) % 12 + 12) * 60 + i % 60),
                 store::NotifyList::join(
                     {QStringLiteral("/home/user/Music/bell-%1.mp3").arg(i % 100),
                      QStringLiteral("someone%1@example.com").arg(i % 100),
                      store::NotifyList::smsDestination(QStringLiteral("5551234%1").arg(i % 100),
                                                        QStringLiteral("sms.example.com"))})),
             QStringLiteral("reminder-%1@keldro-reminder").arg(i)});
    }
    return items;
}

// CPU time and a wall timer bracket each call of work; both series are reduced to medians, printed
// under the name and under the name with _cpu.
template <typename Work>
void measure(const QString& name, int runs, Work work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        const double cpuBefore = bench::processCpuMs();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(bench::processCpuMs() - cpuBefore);
    }
    bench::printFigure(name, bench::median(wall), QStringLiteral("ms"));
    bench::printFigure(name + QStringLiteral("_cpu"), bench::median(cpu), QStringLiteral("ms"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    // Built before timing, so only importCalendar is measured.
    const QByteArray file = calendarOf(10000);
    size_t imported = 0;
    // The count leaves the lambda so the result is used; an empty import aborts below with qFatal.
    measure(QStringLiteral("import_10000"), 9,
            [&] { imported = importCalendar(file, now()).reminders.size(); });
    if (imported == 0)
        qFatal("nothing imported");
    // Divided by 1024 squared, so the MB figure counts mebibytes.
    bench::printFigure(QStringLiteral("import_10000_file"), double(file.size()) / (1024.0 * 1024.0),
                       QStringLiteral("MB"));

    const std::vector<ExportItem> items = remindersOf(100000);
    qsizetype bytes = 0;
    // The items are built beforehand; the size reported is that of the last export.
    measure(QStringLiteral("export_100000"), 5, [&] { bytes = exportCalendar(items, now()).data.size(); });
    bench::printFigure(QStringLiteral("export_100000_file"), double(bytes) / (1024.0 * 1024.0),
                       QStringLiteral("MB"));
    return 0;
}
