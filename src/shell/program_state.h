#pragma once

#include "document/undo/undo_file_names.h"
#include "foundation/currency_list.h"
#include "foundation/debug_file.h"
#include "foundation/font.h"
#include "foundation/temp_files.h"
#include "foundation/undo_sessions.h"
#include "shell/command_line.h"
#include "shell/program_settings.h"
#include "shell/user_settings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

struct TKX_LocaleSettings;
class TKX_LocaleSettingsScope;

// A number format whose decimal and thousands separators are the same cannot be read back: the
// thousands separator is then dropped.
void DropEqualThousandSeparator(TKX_LocaleSettings &settings);

// The state the main window keeps for the whole program: the command line, the folders and the
// two settings files, the flags every window consults, and the registry values it publishes.
// This is the part of the program's start and end that needs no window; the main window runs it
// and adds what shows on screen.
class TKX_ProgramState
{
public:
    // The application title; it names the registry key and the one-instance channel.
    inline static const QString kTitle = QStringLiteral("Korvina 3.0");
    // The sister programs whose folders are read from the registry.
    inline static const QString kSalvanaTitle = QStringLiteral("Salvana 2.0");
    inline static const QString kVerimoTitle = QStringLiteral("Verimo 1.0");

    TKX_ProgramState();
    ~TKX_ProgramState();
    TKX_ProgramState(const TKX_ProgramState &) = delete;
    TKX_ProgramState &operator=(const TKX_ProgramState &) = delete;

    // The start steps of the main window's creation that need no window, in their order: the
    // short date format widened and the thousands separator checked, the command line and the
    // debug log, computer and user names, the program settings file with the folders, the start
    // log (which decides SysDataReadOnly, with its warning), the per-user settings file, the
    // locale's language, the fallbacks for missing system data and recent folders, whether project
    // data is present, the undo snapshots left in the temporary folder, the standard font, the
    // country setting and the help file.
    void Create(const QStringList &arguments);

    // Publishes the program under the maker's registry key (EXEPath and the main window's
    // handle), writes the saved Recent setting and reads the sister programs' folders.
    void PublishWindow(qint64 handle);

    // The end steps that need no window: the registry handle cleared, this run's undo folder
    // removed, the per-user settings written. False, with the reason in *error, when the settings file could
    // not be written.
    bool Finish(QString *error = nullptr);

    // The standard font := per-user [Grundeinstellungen] StdFont ("Arial;8;clBlack;" when
    // absent; a text that cannot be read leaves the default).
    void LoadStandardFont();

    // Writes one line "frmHaupt <text>" to the debug log while it is active.
    void Debug(const QString &text);

    // The maker's registry key of this program ("Software\Brentwick\Korvina 3.0").
    static QString RegistryKey(const QString &title = kTitle);

    TKX_CommandLine CommandLine;
    TKX_ProgramSettings ProgramSettings;
    TKX_UserSettings UserSettings;
    TDebugFile DebugLog;

    bool SysDataReadOnly = false;
    bool ViewerMode = false;
    bool ProjectDataPresent = false;
    QString ComputerName;
    QString UserName;
    // The locale whose language picks the country and the language abbreviation (the system's).
    QLocale SystemLocale = QLocale::system();
    QString Language;
    int LanguageId = 0;
    QString SavedRecentSetting;
    QString SalvanaFolder;
    QString VerimoFolder;
    TKX_ContactAddresses Contacts;
    TKX_Font StandardFont;
    // The system country and the currency list, from "country.cnt" in the system data folder.
    TKX_SysCountrySetting CountrySetting;
    // The contents page of the program's German HTML help, "help/index.html" in its folder.
    QString HelpFile;
    // The folder of this run's undo snapshots in the user's cache, and those runs left behind.
    TKX_UndoSessions UndoSessions;
    // The base names of the open plans' undo snapshots, which share the session folder.
    std::shared_ptr<TKX_UndoFileNames> UndoFileNames = std::make_shared<TKX_UndoFileNames>();
    // The undo snapshots an earlier run left behind (after a crash), grouped by plan, for the
    // recovery at start; never those of a program that still runs.
    TKX_TempFileList TempFiles;

    const TKX_ProgramFolders &Folders() const { return ProgramSettings.Folders(); }

private:
    // The program's regional settings, in force from Create on while the state lives.
    std::unique_ptr<TKX_LocaleSettingsScope> m_locale;
};
