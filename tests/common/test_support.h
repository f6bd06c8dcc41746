#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by all test executables.
namespace testsupport {

// Folder with the test fixtures kept in tests/data.
QString testDataDir();

// Folder with the program's default files (data/).
QString programDataDir();

// Whole file as bytes; empty when it cannot be read.
QByteArray readFileBytes(const QString &path);

// Writes bytes to a file, creating the folder; true on success.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

// The test run's private home folder (settings, cache and runtime folders), which the test main
// makes; empty when there is none.
QString privateHomeDir();
void setPrivateHomeDir(const QString &path);

// Points home, the desktop's settings, data, cache and runtime folders and the registry store at
// the folder (made private to the user) and records it as the private home folder.
void usePrivateHome(const QString &folder);

} // namespace testsupport
