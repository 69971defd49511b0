/*
 * Reads the program's arguments into a Request and carries out the requests that need no window.
 * parse first decides whether any calendar command is present at all; without one it keeps only
 * arguments named like calendar files and leaves the rest to the toolkit. With one, help wins, and
 * otherwise the first argument must be the command and the remaining ones its files. run prints
 * help or the error, and for an import or export takes the single-instance lock, loads the
 * reminders file and hands it to the calendar code, turning the outcome into the exit status.
 */
#include "app/shell/CommandLine.h"

#include "app/calendar/BookCalendar.h"
#include "app/shell/SingleInstance.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"

#include <QCoreApplication>
#include <cstdio>

namespace shell::CommandLine {

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
    // Flushed at once so that lines written to stdout and stderr come out in the order they were
    // printed.
    std::fflush(stream);
}

// The names the desktop gives calendar files (text/calendar).
bool isCalendarFileName(const QString& path)
{
    static const QStringList suffixes{QStringLiteral(".ics"), QStringLiteral(".ical"),
                                      QStringLiteral(".icalendar"), QStringLiteral(".ifb"),
                                      QStringLiteral(".vcs")};
    for (const QString& suffix : suffixes) {
        // Matched by ending only, in any case: "Plan.ICS" counts, while "ics" without the dot does
        // not.
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

Request parse(const QStringList& arguments)
{
    Request request;
    // Any of these anywhere in the list switches to command mode, even when it comes after a file
    // name.
    const bool command =
        arguments.contains(QStringLiteral("--import")) || arguments.contains(QStringLiteral("--export")) ||
        arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
    if (!command) {
        // Files the desktop hands over ("Open with"); anything else is the toolkit's.
        for (const QString& argument : arguments) {
            // An argument starting with '-' is never taken as a file, even one ending in ".ics",
            // so that toolkit options stay with the toolkit.
            if (!argument.startsWith(u'-') && isCalendarFileName(argument))
                request.files << argument;
        }
        return request;
    }
    // Help wins over everything else given, even a command line that would otherwise be wrong.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        request.kind = Request::Kind::Help;
        return request;
    }
    // Only the first argument is read as the command; any later argument starting with '-' fails
    // as an unknown option unless "--" came right after the command.
    const QString option = arguments.value(0);
    QStringList rest = arguments.mid(1);
    // A "--" right after the command ends the options, so "--import -- -x.ics" imports the file
    // "-x.ics".
    const bool endOfOptions = !rest.isEmpty() && rest.constFirst() == QStringLiteral("--");
    if (endOfOptions)
        rest.removeFirst();
    for (const QString& file : rest) {
        if (!endOfOptions && file.startsWith(u'-')) {
            request.kind = Request::Kind::Wrong;
            request.error = QStringLiteral("Unknown option: %1").arg(file);
            return request;
        }
    }
    if (option == QStringLiteral("--import")) {
        // The error text is set on every branch and cleared below once the kind came out right, so
        // a Wrong request always carries its text.
        request.kind = rest.isEmpty() ? Request::Kind::Wrong : Request::Kind::Import;
        request.error = QStringLiteral("--import needs one or more calendar files.");
    } else if (option == QStringLiteral("--export")) {
        // Export takes exactly one file: none, or two, is Wrong.
        request.kind = rest.size() == 1 ? Request::Kind::Export : Request::Kind::Wrong;
        request.error = QStringLiteral("--export needs one file to write.");
    } else {
        request.kind = Request::Kind::Wrong;
        request.error = QStringLiteral("--import and --export come first, and not together.");
    }
    request.files = rest;
    if (request.kind != Request::Kind::Wrong)
        request.error.clear();
    return request;
}

QString usage()
{
    return QStringLiteral("Usage: keldro-reminder [FILE.ics…]\n"
                          "       keldro-reminder --import FILE…\n"
                          "       keldro-reminder --export FILE\n"
                          "\n"
                          "Without options, starts Keldro Reminder in the system tray; calendar files\n"
                          "given are imported once it runs.\n"
                          "\n"
                          "  --import FILE…  import the events and to-dos of iCalendar (.ics) files as\n"
                          "                  reminders, print how it went and end; the exit status is\n"
                          "                  not 0 when nothing was imported\n"
                          "  --export FILE   write all reminders to an iCalendar (.ics) file and end\n"
                          "  -h, --help      show this help");
}

int run(const Request& request)
{
    switch (request.kind) {
    case Request::Kind::Help:
        print(stdout, usage());
        return 0;
    case Request::Kind::Wrong:
        print(stderr, request.error);
        print(stderr, usage());
        return 2;
    case Request::Kind::Start:
        // A Start request has nothing to carry out here and ends with status 2.
        return 2;
    case Request::Kind::Import:
    case Request::Kind::Export:
        break;
    }
    // The reminders file has one writer: while the program runs, it is the program.
    SingleInstance instance;
    // Without the lock nothing is read or written, so a running copy's reminders are never
    // overwritten from here.
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        break;
    case SingleInstance::Outcome::HeldByAnother:
        print(stderr,
              QStringLiteral("Keldro Reminder is running: use Import Reminders… or Export Reminders… in "
                             "its menu, or end it and try again."));
        return 2;
    case SingleInstance::Outcome::Failed:
        print(stderr, SingleInstance::cannotLockMessage(instance.problem()));
        return 2;
    }
    store::ReminderBook book(store::DataLocation::remindersFilePath());
    if (book.reload() == store::RemindersFile::LoadStatus::Unreadable) {
        // Saving now would put the import in place of the reminders that could not be read.
        print(stderr,
              QStringLiteral("The reminders file %1 cannot be read; nothing was changed.").arg(book.path()));
        return 1;
    }
    if (request.kind == Request::Kind::Import) {
        const calendar::BookImportOutcome outcome = calendar::importFiles(book, request.files);
        // Success means at least one reminder came in: importing none prints to stderr and returns
        // 1.
        print(outcome.imported > 0 ? stdout : stderr, outcome.text);
        return outcome.imported > 0 ? 0 : 1;
    }
    // The one file is there, because parse makes a request Export only when exactly one file
    // follows the command.
    const calendar::BookExportOutcome outcome = calendar::exportToFile(book, request.files.constFirst());
    print(outcome.written ? stdout : stderr, outcome.text);
    return outcome.written ? 0 : 1;
}

} // namespace shell::CommandLine
