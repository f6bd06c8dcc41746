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
    if (home.isValid()) {
        const QByteArray path = QDir(home.path()).absolutePath().toLocal8Bit();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_CACHE_HOME", path + "/.cache");
        qputenv("XDG_RUNTIME_DIR", path + "/.runtime");
        QDir().mkpath(QString::fromLocal8Bit(path + "/.runtime"));
        QFile::setPermissions(QString::fromLocal8Bit(path + "/.runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("KORVINA_REGISTRY_FILE", path + "/registry.ini");
        testsupport::setPrivateHomeDir(QString::fromLocal8Bit(path));
    }

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
