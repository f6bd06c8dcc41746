#pragma once

#include <QString>

// Folders are stored in settings files and registry values with path macros, so that one
// settings file serves every installation and every user: "%APPL%\Data" is stored and expanded
// when used, and a chosen folder is collapsed back into macro form before it is stored.
//
// Folder macros (each stands for a folder without trailing delimiter):
//   %APPL%      the folder of the program file
//   %WINSYS%    the program's stand-in for the Windows system folder (configurable)
//   %WIN%       the program's stand-in for the Windows folder (configurable)
//   %TEMP%      the user's temporary folder
//   %LOCALSET%  the user's local settings folder: the registry value "Local Settings" under the
//               shell folders key, else the per-user configuration folder of this machine
//   %LOCALAPP%  the user's local application data folder: the registry value "Local AppData"
//               under the same key, else the per-user data folder of this machine
// "%APPLINI%" is no folder: as a file name it stands for the program file's name with the
// extension ".INI".
//
// Stored paths may use "\" or "/" as separator; expanded paths use "/".

inline constexpr const char *kMacroAppl = "%APPL%";
inline constexpr const char *kMacroWinSys = "%WINSYS%";
inline constexpr const char *kMacroWin = "%WIN%";
inline constexpr const char *kMacroTemp = "%TEMP%";
inline constexpr const char *kMacroLocalSet = "%LOCALSET%";
inline constexpr const char *kMacroLocalApp = "%LOCALAPP%";
inline constexpr const char *kMacroApplIni = "%APPLINI%";

// The folder of the first macro (of %APPL%, %WINSYS%, %WIN%, %TEMP%, %LOCALSET%, %LOCALAPP%)
// found in the path, in any letter case, replaces every occurrence of that macro; other macros
// stay. A non-empty result gets a trailing "/", and the name part of the file name (without
// folders) is appended; the file name "%APPLINI%" stands for the program's INI file.
// ExpandPathMacros("%APPL%\Data", "x.kvd") gives "<program folder>/Data/x.kvd".
QString ExpandPathMacros(const QString &path, const QString &fileName = QString());

// The path with the first macro (of %WIN%, %WINSYS%, %APPL%, %TEMP%, %LOCALSET%, %LOCALAPP%)
// whose folder it contains put in place of that folder; unchanged when it contains none.
// A folder only counts where it ends at a separator or at the end of the path, so that
// "/opt/korvina2" is not taken for "%APPL%2" when the program lies in "/opt/korvina".
QString CollapsePathMacros(const QString &path);

// The folder a macro stands for, without trailing delimiter; empty for an unknown macro or an
// unknown folder. The macro may be written in any case.
QString PathMacroFolder(const QString &macro);

// The folder the user's registry names as "Local Settings" (the shell folders key), without
// trailing delimiter; empty while that entry is missing, when "%LOCALSET%" falls back to a
// folder of its own choosing.
QString LocalSettingsEntry();
// Writes the "Local Settings" entry (creating the key when missing); false when the registry
// store cannot be written.
bool WriteLocalSettingsEntry(const QString &folder);

// The program's local settings folder: "%LOCALSET%" followed by the program file's name without
// extension, created when missing; else the "%TEMP%" folder itself; else empty. Every folder
// returned ends with "/".
QString GetLocalSetPath();

// True when the volume of the path and the path itself (macros expanded) can be listed; a
// relative path is not reachable.
bool IsPathReachable(const QString &path);

// ---- Configuration -------------------------------------------------------------------------

// The program file (full path) whose folder is %APPL% and whose name gives %APPLINI% and the
// local settings subfolder. Empty goes back to the running executable. Tests set it.
void SetProgramFilePath(const QString &filePath);
QString ProgramFilePath();
// The program file's folder without trailing delimiter.
QString ProgramFolder();
// The program file's name without folder and extension ("korvina3").
QString ProgramBaseName();

// The folders %WIN% and %WINSYS% stand for. By default they lie below the program's per-user
// data folder ("<data>/Windows" and "<data>/Windows/System"); empty goes back to the default.
void SetWindowsFolder(const QString &folder);
void SetWindowsSystemFolder(const QString &folder);
QString WindowsFolder();
QString WindowsSystemFolder();
