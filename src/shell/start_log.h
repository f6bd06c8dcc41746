#pragma once

#include "foundation/types.h"

#include <QString>

// The start log "StartInf.txt" in the user's local settings folder keeps the user's last 100
// starts, newest on top, one line "dd.mm.yyyy hh:nn:ss  <computer>-<user> [<n>]" a start.
namespace start_log {

inline constexpr const char *kFileName = "StartInf.txt";
inline constexpr int kMaxLines = 100;

// Adds the two lines of one start ("[1]" then "[2]", so "[2]" ends on top), each by loading,
// inserting, trimming to 100 lines and saving. False at the first step that fails.
bool WriteStartLines(const QString &folder, const QString &computer, const QString &user, TDateTime now);

// The warning shown when the start log cannot be written.
QString ReadOnlyWarning(const QString &sysDataFolder);

} // namespace start_log
