#pragma once

#include "foundation/ini_file.h"

#include <QString>

// The seven folders of the program, expanded, each with a trailing "/".
struct TKX_ProgramFolders {
    QString Data;       // [Path] Data: plans and project data
    QString SysData;    // [Path] SysData: default profiles, tips, order data, country list
    QString Report;     // [Path] Report
    QString Recent;     // [Path] Recent: the user's path favourites (in the user's folder)
    QString Temp;       // [Path] Temp: undo snapshots, auto-save and print files
    QString StdProject; // [Path] StdProject: first folder of the open and save dialogs
    QString LocalSet;   // [Path] LocalSet: the per-user settings file
};

// The maker's addresses shown and used by the program (section "Kontakt" of the program
// settings file); each has a default when the key is absent.
struct TKX_ContactAddresses {
    QString OrderMail;
    QString SupportMail;
    QString InfoMail;
    QString WebAddress;
    // The web page through which the maker's support reaches the user's screen.
    QString RemoteSupport;
};

// The program settings file beside the program ("korvina3.set"): the folders, written with path
// macros so that one file serves every installation, and the maker's addresses.
class TKX_ProgramSettings
{
public:
    // The file beside the program file: its name with the extension ".set".
    static QString DefaultFileName();

    explicit TKX_ProgramSettings(const QString &fileName = DefaultFileName());

    // Reads the folders with their defaults and fallbacks, warns (through the prompt in force)
    // where a folder had to be replaced, writes the file back (which decides Writable) and then
    // the folders in macro form.
    void ReadFolders();
    // Writes section Path with each folder collapsed to its macro form (LocalSet always as
    // "%LOCALSET%\korvina3\") and saves the file; only when the file was writable at start. On
    // failure and when asked to, warns. True when written.
    bool WriteFolders(bool warn);

    // Step 15 of the start: a system data folder that does not exist and cannot be created
    // becomes the program's folder, a Recent folder the user's local settings folder.
    void FixMissingFolders();

    TKX_ContactAddresses Contacts() const;

    const TKX_ProgramFolders &Folders() const { return m_folders; }
    TKX_ProgramFolders &Folders() { return m_folders; }
    bool Writable() const { return m_writable; }
    const TKX_IniFile &Ini() const { return m_ini; }
    QString FileName() const { return m_ini.FileName(); }

private:
    TKX_IniFile m_ini;
    TKX_ProgramFolders m_folders;
    bool m_writable = false;
};

// The warning when a settings file cannot be written.
QString CannotWriteSettingsMessage(const QString &fileName);

// The folder with a trailing "/" (unchanged when empty or when it has one).
QString WithTrailingSlash(const QString &folder);
