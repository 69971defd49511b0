#pragma once

#include <QString>
#include <QStringList>

// The program's command line: the calendar commands that run without windows (--import, --export,
// --help) and the calendar files the desktop hands the program to open.
namespace shell::CommandLine {

struct Request
{
    enum class Kind
    {
        Start,  // start the program; `files` are calendar files to import once it runs
        Help,   // print the usage
        Import, // import `files` and end
        Export, // export all reminders to `files[0]` and end
        Wrong,  // a mistake in the command line: `error` says which
    };
    Kind kind = Kind::Start;
    QStringList files;
    QString error;
};

// Reads the arguments after the program's name. Arguments the toolkit takes (such as
// "-platform offscreen") are left to it when no calendar command is given.
Request parse(const QStringList& arguments);

// The text --help prints.
QString usage();

// Runs an --import or --export request against the reminders file, printing what happened;
// returns the exit status: 0 when done, 1 when nothing was imported or the file not written, 2
// when another copy of the program runs or the command line is wrong.
int run(const Request& request);

} // namespace shell::CommandLine
