/*
 * Sets up the Qt application, gives it a name and version, and returns RunProgram's result as the
 * exit code.
 */
#include "shell/ui/program_start.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvina"));
    QApplication::setApplicationVersion(QStringLiteral(KORVINA_VERSION));
    return RunProgram(app);
}
