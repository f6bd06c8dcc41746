/*
 * Runs the windowless part of the program's start and end over one shared state object. Create
 * fills that state step by step, and later steps read what earlier ones stored: the folders lead
 * to the user settings, these to the standard font, and the language to the country setting.
 * PublishWindow needs a window handle and the Recent setting that Create saved. Finish undoes the
 * published handle, closes the undo session and saves the user settings.
 */
#include "shell/program_state.h"

#include "document/plan/bar_document.h"
#include "document/planfile/temp_file_headers.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/system_info.h"
#include "platform/registry.h"
#include "platform/release_later.h"
#include "shell/start_log.h"

#include <QFileInfo>

namespace {

// A missing registry value becomes an empty string, which WithTrailingSlash leaves empty, so an
// empty result means that no folder was found.
QString FolderFromRegistry(const TKX_Registry &registry, const QString &title)
{
    const QString folder =
        registry.ReadString(TKX_ProgramState::RegistryKey(title), QLatin1String(kRegExePathValue)).value_or(QString());
    return WithTrailingSlash(folder);
}

} // namespace

TKX_ProgramState::TKX_ProgramState()
{
    DebugLog.SetDebugFileName(QStringLiteral("korvina3.dbg"));
    DebugLog.SetDebugFilePath(TDebugFile::kLocalDir);
}

// Defaulted here and not in the header, where TKX_LocaleSettingsScope is only declared: unique_ptr
// needs the complete type to delete it.
TKX_ProgramState::~TKX_ProgramState() = default;

QString TKX_ProgramState::RegistryKey(const QString &title)
{
    return QLatin1String(kRegMakerKey) + QLatin1Char('\\') + title;
}

void TKX_ProgramState::Debug(const QString &text)
{
    DebugLog.WriteLine(QStringLiteral("frmHaupt ") + text);
}

// With "," for both, "1,234" could be 1234 or 1.234. The decimal separator is the one kept, and a
// null QChar stands for no thousands separator.
void DropEqualThousandSeparator(TKX_LocaleSettings &settings)
{
    if (settings.DecimalSeparator == settings.ThousandSeparator)
        settings.ThousandSeparator = QChar();
}

void TKX_ProgramState::Create(const QStringList &arguments)
{
    TKX_LocaleSettings locale = LocaleSettings();
    FixShortDateFormat(locale);
    DropEqualThousandSeparator(locale);
    m_locale = std::make_unique<TKX_LocaleSettingsScope>(locale);
    CommandLine = ParseCommandLine(arguments);
    ViewerMode = CommandLine.ViewerMode;
    // The switch is set before the first Debug call, as lines are written only while the log is
    // active.
    DebugLog.SetActive(CommandLine.DebugSwitch);
    Debug(QStringLiteral("Create: %1 arguments").arg(arguments.size()));
    for (const QString &argument : arguments)
        Debug(QStringLiteral("argument: ") + argument);

    // The system's Recent folder setting is only read here; this system has none to redirect.
    SavedRecentSetting = GetRecentFolder();
    ComputerName = GetComputerNameText();
    UserName = GetUserNameText();

    ProgramSettings.ReadFolders();
    Contacts = ProgramSettings.Contacts();
    // A reference, not a copy: the replacements FixMissingFolders makes further down are seen by
    // the later uses of folders.
    const TKX_ProgramFolders &folders = ProgramSettings.Folders();
    Debug(QStringLiteral("program settings: ") + ProgramSettings.FileName() +
          (ProgramSettings.Writable() ? QStringLiteral(" (writable)") : QStringLiteral(" (read-only)")));

    // The start log is the user's (a program folder that its users cannot write keeps none); the
    // system data folder is tested on its own.
    const bool logged = start_log::WriteStartLines(folders.LocalSet, ComputerName, UserName, ClockNow());
    // "probe" is appended directly, which relies on the folder's trailing "/".
    SysDataReadOnly = !TKX_BarDocument::CanWriteToFolder(folders.SysData + QStringLiteral("probe"));
    if (SysDataReadOnly)
        CurrentPrompt().Tell(pkWarning, start_log::ReadOnlyWarning(folders.SysData));
    Debug(QStringLiteral("start log: ") + (logged ? QStringLiteral("written") : QStringLiteral("not written")) +
          QStringLiteral(", system data: ") + (SysDataReadOnly ? QStringLiteral("read-only") : QStringLiteral("writable")));

    UserSettings.Open(folders.LocalSet, folders.SysData);
    Debug(QStringLiteral("user settings: ") + UserSettings.FileName());

    Language = GetLocaleLangAbbrev(SystemLocale);
    LanguageId = GetLocaleLangId(SystemLocale);

    ProgramSettings.FixMissingFolders();
    ProjectDataPresent = QFileInfo::exists(ExpandPathMacros(folders.Data, QStringLiteral("Project.DAT")));

    // The profile folder and the header reader are set before ScanFolders runs. They come after
    // FixMissingFolders, so that the profile folder is the corrected one.
    TempFiles.ProfileFolder = folders.SysData;
    TempFiles.ReadHeaders = &TKX_TempFilePlanHeaders::Read;
    Debug(QStringLiteral("left-over undo snapshots: %1 plans")
              .arg(TempFiles.ScanFolders(UndoSessions.LeftOverFolders())));

    LoadStandardFont();
    CountrySetting.LoadFromFile(ExpandPathMacros(folders.SysData, QStringLiteral("country.cnt")), Language);
    Debug(QStringLiteral("country: ") + CountrySetting.Country);
    HelpFile = ExpandPathMacros(QLatin1String(kMacroAppl) + QStringLiteral("\\help"), QStringLiteral("index.html"));
    Debug(QStringLiteral("Create done"));
}

void TKX_ProgramState::LoadStandardFont()
{
    // The font is reset first, so that an unreadable text leaves the default and not the font of
    // an earlier call.
    StandardFont = TKX_Font();
    TextToFont(StandardFont,
               UserSettings.ReadString(QStringLiteral("Grundeinstellungen"), QStringLiteral("StdFont"),
                                       QStringLiteral("Arial;8;clBlack;")));
}

// Create must have run, since SavedRecentSetting is written here. The sister programs' folders are
// read from the same value name under their own titles.
void TKX_ProgramState::PublishWindow(qint64 handle)
{
    TKX_Registry registry;
    const QString key = RegistryKey();
    registry.WriteString(key, QLatin1String(kRegExePathValue), ExpandPathMacros(QLatin1String(kMacroAppl)));
    registry.WriteInteger(key, QLatin1String(kRegHandleValue), handle);
    registry.WriteString(key, QLatin1String(kRegOrgRecentPathValue), SavedRecentSetting);
    SalvanaFolder = FolderFromRegistry(registry, kSalvanaTitle);
    VerimoFolder = FolderFromRegistry(registry, kVerimoTitle);
    Debug(QStringLiteral("published under ") + key);
}

bool TKX_ProgramState::Finish(QString *error)
{
    TKX_Registry registry;
    // Anyone who reads the key from now on finds 0 and not the handle of a window that is closing.
    registry.WriteInteger(RegistryKey(), QLatin1String(kRegHandleValue), 0);
    // Closed plans remove their undo snapshots on a pool thread: they are done before the
    // session's folder goes, or the folder would stay and be offered for recovery at the next
    // start.
    TKX_ReleaseLater::Wait();
    UndoSessions.Close();
    QString reason;
    const bool saved = UserSettings.Save(&reason);
    Debug(saved ? QStringLiteral("user settings written") : QStringLiteral("user settings not written: ") + reason);
    // The reason is handed out only on failure and only if the caller passed a pointer; on success
    // *error is left untouched.
    if (!saved && error)
        *error = reason;
    return saved;
}
