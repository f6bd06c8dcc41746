#pragma once

#include <QString>

// Registers the plan file type with the desktop of the user, in place of the file-class keys
// of the Windows registry: a shared-mime-info type "application/x-korvina-plan" for "*.kvd" and
// a desktop entry that opens such files with the program (the program hands the file to a
// running instance itself). Everything goes below the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), so no administrator rights are needed; the desktop's
// databases are refreshed when their tools are installed. Failures are silent: the program
// works without the registration.
struct TKX_FileTypeRegistration {
    // The folder the entries go into; empty means the user's data folder.
    QString DataFolder;
    // Whether update-mime-database and update-desktop-database are run afterwards.
    bool RefreshDatabases = true;

    // The two files, written only when their text changed. True when both are in place.
    bool Register(const QString &programFile) const;

    QString MimeFile() const;
    QString DesktopFile() const;
    static QString MimeText();
    static QString DesktopText(const QString &programFile);
    static constexpr const char *kMimeType = "application/x-korvina-plan";
};

// Registers the plan file type for the program file in the user's data folder.
bool RegisterPlanFileType(const QString &programFile);
