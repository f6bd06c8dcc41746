#pragma once

#include <QApplication>

// The application the chart benchmarks need (offscreen unless a platform is chosen), made once.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "views_bench";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed, nor are the benchmarks' widgets: in the exit handlers Qt's own statics,
        // made lazily after the application and the plans, go first, and destroying either after
        // them crashes.
        new QApplication(argc, argv);
    }
}
