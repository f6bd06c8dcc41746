#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// The scenario tests run the program's windows on the real platform that desktop.sh sets up (xcb,
// a window manager, the machine's own fonts), unlike the other tests, which run offscreen with the
// fonts of tests/fontconfig. Only home, settings and registry are private, as in every test.
int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        fprintf(stderr, "scenario tests run on a desktop: tests/scenario/desktop.sh <this program>\n");
        return 2;
    }
    QTemporaryDir home;
    if (home.isValid())
        testsupport::usePrivateHome(home.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
