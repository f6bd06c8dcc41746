/*
 * Fills the settings for the crash dialog and installs the crash handler; the log folder is
 * settled first because Install gets it, and Active keeps Install's result.
 */
#include "foundation/crash_report_settings.h"

#include "foundation/path_macros.h"
#include "platform/crash_handler.h"
#include "platform/registry.h"

#include <QDir>

void ApplyCrashReportSettings(TKX_CrashReportSettings &s, const QString &title, const QString &version,
                              const QString &supportMail)
{
    if (qEnvironmentVariable("KORVINA_NO_CRASH_REPORT") == QLatin1String("1"))
        return;
    s.SupportMail = supportMail;
    s.MailSubject = QStringLiteral("Support Information ") + title;
    s.MailMessage = QStringLiteral("Wichtige Support-Informationen für brentwick gmbh");

    const TKX_Registry registry;
    const QString key = QLatin1String(kRegMakerKey) + QLatin1Char('\\') + title;
    const QString folder = registry.ReadString(key, QLatin1String(kRegCrashLogFolderValue)).value_or(QString());
    // A missing value has become an empty string above; it and one of blanks alone both select the
    // temporary folder.
    s.LogFolder = folder.trimmed().isEmpty() ? QDir::tempPath() : folder;
    s.Active = crash_handler::Install(s.LogFolder, ProgramBaseName(), title, version);
}
