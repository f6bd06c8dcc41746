#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared pieces of the fuzz targets. Every target defines LLVMFuzzerTestOneInput; libFuzzer
// drives it when the targets are built with clang, and replay_main.cpp feeds it the saved
// inputs in the ordinary test build.

// The raw input.
QByteArray InputBytes(const uint8_t *data, size_t size);
// The input read as one of the program's files (Windows-1252).
QString InputText(const uint8_t *data, size_t size);
// Writes the input as a file of that name into a folder of this process and returns its path.
// The same name is overwritten by the next input.
QString WriteInputFile(const QString &name, const QByteArray &bytes);
// A fresh, empty folder of this process for files a target writes.
QString ScratchFolder();
