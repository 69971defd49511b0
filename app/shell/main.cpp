#include "app/shell/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    shell::prepareApplication(app);
    return shell::runProgram(app);
}
