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
        static QApplication app(argc, argv);
    }
}
