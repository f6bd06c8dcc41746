#pragma once

#include <QString>
#include <QStringList>

// Our own small crash reporter: on a fatal signal (segmentation fault, bus error, illegal
// instruction, floating-point trap, abort) it writes a report into the log folder and lets the
// process end with that signal as before. The report is plain text:
//
//   Korvina crash report
//   Time: 2026-12-14 17:25:14 UTC
//   Program: <title> <version>
//   Process: <pid>
//   Signal: 11 (SIGSEGV)
//   Call stack:
//   <one frame a line>
//
// The handler runs on its own stack and does only what is allowed inside a signal handler:
// everything it needs (file name, program line) is prepared when it is installed, and it writes
// with plain system calls. Reports are named "<program>-crash-<pid>.txt"; the next start finds
// them with PendingCrashReports and takes them away once shown.
namespace crash_handler
{

inline constexpr const char *kReportPrefix = "-crash-";
inline constexpr const char *kReportSuffix = ".txt";

// Installs the handler for this process (again after the folder or texts change). The folder
// must exist; it is created when missing. False when the handler could not be installed.
bool Install(const QString &logFolder, const QString &programName, const QString &title,
             const QString &version);
// Puts the signals' previous handlers back.
void Uninstall();
bool IsInstalled();

// The report file this process writes when it crashes; empty while not installed.
QString ReportFilePath();

// Reports that crashed processes of this program left in the folder, oldest first.
QStringList PendingCrashReports(const QString &logFolder, const QString &programName);

} // namespace crash_handler
