#pragma once

#include <QString>

// What the program tells its crash reporter: the German texts of the crash dialog, the support
// mail and the folder of the reports. The crash reporter itself (a handler for fatal signals,
// platform/crash_handler.h) writes a report when the program crashes; the next start shows it
// in the crash dialog, which reads these settings.
struct TKX_CrashReportSettings {
    bool Active = false;

    // Dialog texts.
    QString InformationCaption = QStringLiteral("Information!");
    QString QuestionCaption = QStringLiteral("Frage?");
    QString ErrorCaption = QStringLiteral("Es ist ein Problem aufgetreten");
    QString ErrorExplanation = QStringLiteral("Bitte senden Sie uns die folgenden Detailinformationen per E-Mail zu.\r\n"
                                              "Sie brauchen nur auf [ OK ] zu klicken, den Rest erledigen wir für Sie :-)");
    QString GeneralTab = QStringLiteral("Generell");
    QString GeneralHeading = QStringLiteral("Generelle Information");
    QString CallStackTab = QStringLiteral("Call Stack");
    QString CallStackHeading = QStringLiteral("Call Stack Information");
    QString ModulesTab = QStringLiteral("Module");
    QString ModulesHeading = QStringLiteral("Modul Information");
    QString CpuTab = QStringLiteral("CPU");
    QString CpuHeading = QStringLiteral("CPU Information");
    QString OkButton = QStringLiteral("&Ok");
    QString CloseButton = QStringLiteral("&Schliessen");
    QString RestartButton = QStringLiteral("&Neustart");
    QString DetailsButton = QStringLiteral("&Details");
    QString SendMailOption = QStringLiteral("Fehler als E-Mail senden");
    QString ScreenshotOption = QStringLiteral("Screenshot &anhängen");
    QString CopyOption = QStringLiteral("In Zwischenablage &kopieren");
    QString StepsCaption = QStringLiteral("Rückfrage");
    QString StepsPrompt = QStringLiteral("Bitte beschreiben Sie die letzten Schritte:");
    QString StepsButton = QStringLiteral("&Ok");

    // The support mail.
    QString SupportMail;
    QString MailSubject;
    QString MailMessage;

    // Where the reports are written: the registry value "dev$ms" of the program's key when it is
    // set, else the temporary folder.
    QString LogFolder;
};

// Configures and switches on the crash reporter, once at start after the application got its
// title, and fills the settings the program keeps for its crash dialog (inactive until then):
// the texts above, the support mail (to the given address, subject "Support Information "
// + title, message "Wichtige Support-Informationen für brentwick gmbh") and the log folder.
// The environment variable KORVINA_NO_CRASH_REPORT=1 leaves the crash reporter off; then
// nothing is done, the registry not read.
void ApplyCrashReportSettings(TKX_CrashReportSettings &settings, const QString &title, const QString &version,
                              const QString &supportMail);
