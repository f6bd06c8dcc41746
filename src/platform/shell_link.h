#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A shell link (".lnk" file) as the desktop of the program's first home writes them: the path of
// its target and its working folder. Path favourites are kept as such files, so that a folder of
// favourites moves between installations unchanged.
struct TKX_ShellLink {
    QString TargetPath;
    QString WorkingDir;
};

// The bytes of a link to a folder: the target as local base path (in Windows-1252 and UTF-16)
// and the working folder as UTF-16 text.
QByteArray ShellLinkBytes(const TKX_ShellLink &link);
// Reads the target and the working folder of a link; nothing when the bytes are no shell link or
// a part runs past their end. Parts it does not know are skipped.
std::optional<TKX_ShellLink> ReadShellLink(const QByteArray &bytes);

// Writes a link file atomically; false with the reason in *error (the old file stays).
bool SaveShellLink(const QString &fileName, const TKX_ShellLink &link, QString *error = nullptr);
// Reads a link file; nothing when it cannot be read or is no link.
std::optional<TKX_ShellLink> LoadShellLink(const QString &fileName);
