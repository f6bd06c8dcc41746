#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

// Every test run gets a private home, settings and registry folder, so that no test ever reads
// or writes the files of the person who runs it.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Only the fonts the set-up installs, whatever else the machine has: measures and pictures
    // must not change with the fonts of the machine that runs the tests.
    qputenv("FONTCONFIG_FILE", KORVINA_SOURCE_DIR "/tests/fontconfig/fonts.conf");

    QTemporaryDir home;
    if (home.isValid())
        testsupport::usePrivateHome(home.path());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
