/*
 * Parses the arguments first and lets the request pick the application: any kind but Start runs as
 * a terminal command under a window-less core application, while Start builds the full GUI
 * application and runs the program on the request's files.
 */
#include "app/shell/CommandLine.h"
#include "app/shell/Program.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const shell::CommandLine::Request request = shell::CommandLine::parse(arguments);
    if (request.kind != shell::CommandLine::Request::Kind::Start) {
        // The commands of a terminal: no windows, no display needed.
        QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Keldro"));
        QCoreApplication::setApplicationName(QStringLiteral("KeldroReminder"));
        return shell::CommandLine::run(request);
    }
    QApplication app(argc, argv);
    shell::prepareApplication(app);
    return shell::runProgram(app, request.files);
}
