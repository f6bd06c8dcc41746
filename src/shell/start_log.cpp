/*
 * Writes the two log lines of a program start to a text file and supplies the German warning for a
 * folder without sufficient rights. The file is read and written back as a whole for each line, so
 * nothing is kept in memory between calls.
 */
#include "shell/start_log.h"

#include "foundation/date_format.h"
#include "foundation/path_macros.h"
#include "foundation/text_codec.h"

#include <QFileInfo>

namespace start_log {

bool WriteStartLines(const QString &folder, const QString &computer, const QString &user, TDateTime now)
{
    if (!IsPathReachable(folder))
        return false;
    const QString file = ExpandPathMacros(folder, QLatin1String(kFileName));
    const QString stamp = FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), now);
    // The second turn reads back what the first one wrote, so a failure there leaves the "[1]"
    // line on disk.
    for (int i = 1; i <= 2; ++i) {
        QStringList lines;
        // A missing file is no error: the list starts empty and the write below creates it.
        if (QFileInfo::exists(file)) {
            const auto read = ReadTextFileLines(file);
            if (!read)
                return false;
            lines = *read;
        }
        lines.prepend(QStringLiteral("%1  %2-%3 [%4]").arg(stamp, computer, user).arg(i));
        while (lines.size() > kMaxLines)
            lines.removeLast();
        if (!WriteTextFileLines(file, lines))
            return false;
    }
    return true;
}

QString ReadOnlyWarning(const QString &sysDataFolder)
{
    return QStringLiteral("Sie verfügen nicht über ausreichende Benutzerrechte im SysData Verzeichnis:\r\n<%1>\r\n\r\n"
                          "Sie benötigen mindestens [Ändern Rechte] auf Verzeichnisebene.\r\n"
                          "Das Programm kann nur mit großen Einschränkungen weiter genutzt werden.\r\n"
                          "Bitte wenden Sie sich an Ihren Systemadministrator !")
        .arg(sysDataFolder);
}

} // namespace start_log
