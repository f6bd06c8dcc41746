#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;
#include <QStringList>
#include <QStringView>

#include <optional>

// The program's files are 8-bit text in Windows-1252 with CR LF line ends. Windows-1252 differs
// from Latin-1 at 0x80-0x9F (the euro sign among others); characters it cannot hold are written
// as '?'.
QString DecodeWindows1252(const QByteArray &bytes);
QByteArray EncodeWindows1252(const QString &text);
// Decodes size bytes into as many characters from out on.
void DecodeWindows1252Into(const char *bytes, qsizetype size, char16_t *out);

// Writes the text as Windows-1252 bytes (one per character) from out on; answers the position
// after the last byte.
char *EncodeWindows1252Into(QStringView text, char *out);

// True when every character of the text can be written in Windows-1252.
bool FitsWindows1252(const QString &text);

// Splits text into lines at CR LF, LF or a lone CR; a final line end gives no empty last line.
QStringList SplitTextLines(const QString &text);

// Joins lines with CR LF after each line.
QString JoinCrLf(const QStringList &lines);

// The lines with CR LF after each, as Windows-1252 bytes, written in one pass into one buffer.
QByteArray EncodeWindows1252Lines(const QStringList &lines);

// Reads a Windows-1252 text file as lines; nullopt when it cannot be read.
std::optional<QStringList> ReadTextFileLines(const QString &path);

// Reads a Windows-1252 text file whole; nullopt when it cannot be read.
std::optional<QString> ReadTextFile(const QString &path);

// Why a file could not be written or read, in the program's own words (the texts of the file
// classes and of the system are English): from what stands at the path (a folder, a
// write-protected file, a missing folder) and the device's error.
QString FileErrorText(const QFileDevice &file, const QString &path);

// Writes bytes atomically: a temporary file beside the target, flushed and renamed over it.
// A failed write leaves the old file untouched and returns false (with the reason in *error).
bool WriteFileAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Writes lines as Windows-1252 with CR LF, atomically.
bool WriteTextFileLines(const QString &path, const QStringList &lines, QString *error = nullptr);
