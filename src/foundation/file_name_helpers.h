#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Small helpers for the file names the program makes.

// The name a file is moved to before it is overwritten: the character after the first "." of the
// file name (the folder part is not searched) becomes "~" (PLAN.KVD → PLAN.~VD); a name without
// "." gets ".BAK" appended. Both "\" and "/" count as folder separators.
QString BackupFileName(const QString &filePath);

// The first maxLen characters of the text that are ASCII letters or "_", in order; "X" when none.
QString ShortIdentName(const QString &text, int maxLen);

// The first free name ShortIdentName(baseName, 6) + n + extension, n = 1, 2, 3 …, in the folder
// (compared without regard to case, as stored names may differ in case); returned without the
// folder.
QString FirstFreeFileName(const QString &folder, const QString &baseName, const QString &extension);

// The text without leading and trailing blanks and control characters.
QString TrimBlanks(const QString &text);
QStringView TrimBlanks(QStringView text);

// The text without any occurrence of the character.
QString RemoveChar(QChar c, const QString &text);
