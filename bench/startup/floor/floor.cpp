// The floor: a Qt tray program that does nothing. A bell in the tray, a hidden window and a timer
// that wakes once a minute; bench_startup measures it beside the program, in the same run, so the
// program's figures can be read against what any Qt tray program costs on the same machine.
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.winId(); // a real, hidden window, as a tray program keeps one

    QSystemTrayIcon bell(QIcon(QStringLiteral(":/floor/bell.svg")));
    bell.setToolTip(QStringLiteral("Floor"));
    bell.show();

    QTimer minute;
    minute.setInterval(60 * 1000);
    QObject::connect(&minute, &QTimer::timeout, &window, [] {});
    minute.start();

    return app.exec();
}
