#pragma once

#include <QString>
#include <QStringList>

// Stored file names may carry Windows separators and any letter case; these helpers find the
// file they mean on this machine.

// Splits a stored path on both "\" and "/"; empty parts (doubled separators) are dropped, a
// leading drive ("C:") stays as the first part.
QStringList SplitStoredPath(const QString &storedPath);

// The stored path with "/" as separator.
QString NormalizeStoredPath(const QString &storedPath);

// The last part of a stored path (the file name), whatever separator it uses.
QString StoredFileName(const QString &storedPath);

// Finds an entry of a folder by name without regard to case: the exact name when it exists,
// else the first entry (in name order) whose name matches case-insensitively; empty when none.
// Returns the full path.
QString FindInFolder(const QString &folder, const QString &name);

// The file at the path, or, when there is none, the file the path names in other letter case;
// empty when neither exists (folders do not count).
QString FindExistingFile(const QString &path);

// Resolves a stored path: relative paths are taken from baseFolder; each part is looked up
// case-insensitively. Returns the existing file's path, or empty when it does not exist.
QString ResolveStoredPath(const QString &storedPath, const QString &baseFolder = QString());
