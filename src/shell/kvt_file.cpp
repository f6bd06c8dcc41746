/*
 * Reads and writes plan templates as INI text and keeps the list of templates found in a folder.
 * The list makes one template for each folder entry and keeps those that load. A load turns stored
 * names into paths in the base folder and passes the values through the public setters, which also
 * load the calendar, profile header and settings for display. The setters count changes; a flag
 * holds the counter still during a load, and load and save both end with it at zero. Base folder
 * and file name must be set before a load, as the path is made from both.
 */
#include "shell/kvt_file.h"

#include "calendar/calendar_file.h"
#include "document/profiles/profil_def.h"
#include "foundation/app_settings.h"
#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/system_info.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString kKvtSystem = QStringLiteral("System");
const QString kKvtBody = QStringLiteral("Body");

bool KvtFileExists(const QString &path)
{
    // The name test comes first so that a path ending in a separator, which stands for a folder,
    // is turned down without asking the disk.
    return !TKX_KVTFile::NamePart(path).isEmpty() && QFileInfo(path).isFile();
}
} // namespace

QString TKX_KVTFile::NamePart(const QString &path)
{
    // Without a separator both searches give -1, so cut + 1 is 0 and the whole text is the name.
    // "data\a.kvt" has cut 4 and gives "a.kvt"; "data/" gives an empty text.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The three display objects exist from the start because the header's accessors dereference them
// without a test. The setters replace them but do not reset them to null.
TKX_KVTFile::TKX_KVTFile()
    : m_calendarInfo(std::make_unique<TKX_CalendarFile>()), m_profileInfo(std::make_unique<TKX_ProfilDef>()),
      m_settingsInfo(std::make_unique<TKX_AppSettings>())
{
}

TKX_KVTFile::~TKX_KVTFile()
{
    Errors.clear();
}

void TKX_KVTFile::Changed()
{
    if (!m_loading)
        ++m_changeCount;
}

QString TKX_KVTFile::ResolveInBase(const QString &storedValue) const
{
    const QString name = TKX_KVTFile::NamePart(storedValue);
    // This path is also the answer when no file is found, so the caller keeps a full name it can
    // show or store.
    const QString path = ExpandPathMacros(m_baseFolder, name);
    if (name.isEmpty())
        return path;
    // Stored names may differ in letter case from the file's.
    const QString found = FindInFolder(ExpandPathMacros(m_baseFolder), name);
    return found.isEmpty() ? path : found;
}

void TKX_KVTFile::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Changed();
}

void TKX_KVTFile::SetCalendarFile(const QString &fileName)
{
    if (fileName == m_calendarFile)
        return;
    m_calendarFile = fileName;
    if (KvtFileExists(fileName)) {
        // The file is read into a fresh object that takes the old one's place after a successful
        // read. A file that fails to load thus cannot leave a half-filled calendar on display.
        auto info = std::make_unique<TKX_CalendarFile>();
        if (info->LoadFromFile(fileName)) {
            m_calendarInfo = std::move(info);
            m_calendarLoaded = true;
        }
    }
    Changed();
}

void TKX_KVTFile::SetProfileFile(const QString &fileName)
{
    if (fileName == m_profileFile)
        return;
    m_profileFile = fileName;
    if (KvtFileExists(fileName)) {
        auto info = std::make_unique<TKX_ProfilDef>();
        // Folder and file name have to be in place before ReadHeader, which takes no path of its
        // own. The header is enough here, as the object serves for display.
        info->SetFolder(QFileInfo(fileName).absolutePath() + QLatin1Char('/'));
        info->SetFileName(fileName);
        if (info->ReadHeader()) {
            m_profileInfo = std::move(info);
            m_profileLoaded = true;
        }
    }
    Changed();
}

void TKX_KVTFile::SetSettingFile(const QString &fileName)
{
    if (fileName == m_settingFile)
        return;
    m_settingFile = fileName;
    if (KvtFileExists(fileName)) {
        auto info = std::make_unique<TKX_AppSettings>();
        info->SetFullPath(fileName);
        if (info->LoadFromFile()) {
            m_settingsInfo = std::move(info);
            m_settingsLoaded = true;
        }
    }
    Changed();
}

void TKX_KVTFile::SetTemplateFile(const QString &fileName)
{
    if (fileName == m_templateFile)
        return;
    m_templateFile = fileName;
    Changed();
}

void TKX_KVTFile::SetTemplateProject(const QString &project)
{
    if (project == m_templateProject)
        return;
    m_templateProject = project;
    Changed();
}

void TKX_KVTFile::SetMonths(int months)
{
    if (months == m_months)
        return;
    m_months = months;
    Changed();
}

void TKX_KVTFile::SetStartSiGe(bool start)
{
    if (start == m_startSiGe)
        return;
    m_startSiGe = start;
    Changed();
}

void TKX_KVTFile::SetOpenNewDlg(bool open)
{
    if (open == m_openNewDlg)
        return;
    m_openNewDlg = open;
    Changed();
}

bool TKX_KVTFile::LoadFromFile()
{
    // The setters below call Changed, which counts nothing while this flag is set. It has to be
    // cleared on the way out, or later edits would go uncounted; the single return at the end sees
    // to that.
    m_loading = true;
    bool loaded = false;
    const QString path = ResolveInBase(m_fileName);
    TKX_IniFile ini;
    // The tests run from cheap to dear and stop at the first failure. A rejected file reaches no
    // setter, so the template keeps the values it had.
    if (KvtFileExists(path) && ini.Load(path) &&
        ini.ReadString(kKvtSystem, QStringLiteral("Type")) == kFileType) {
        SetTitle(ini.ReadString(kKvtBody, QStringLiteral("Title")));
        SetCalendarFile(ResolveInBase(ini.ReadString(kKvtBody, QStringLiteral("Calendar"))));
        SetProfileFile(ResolveInBase(ini.ReadString(kKvtBody, QStringLiteral("Profil"))));
        SetSettingFile(ResolveInBase(ini.ReadString(kKvtBody, QStringLiteral("Setting"))));
        // The model plan is taken as stored, without ResolveInBase, because SaveToFile writes its
        // whole path and not just the name part.
        SetTemplateFile(ini.ReadString(kKvtBody, QStringLiteral("Template")));
        SetTemplateProject(ini.ReadString(kKvtBody, QStringLiteral("Project")));
        SetMonths(ini.ReadInteger(kKvtBody, QStringLiteral("Months"), 12));
        SetStartSiGe(ini.ReadBool(kKvtBody, QStringLiteral("StartSiGe"), false));
        SetOpenNewDlg(ini.ReadBool(kKvtBody, QStringLiteral("OpenNewDlg"), false));
        loaded = true;
    }
    m_changeCount = 0;
    m_loading = false;
    return loaded;
}

QString TKX_KVTFile::MakeFileName() const
{
    if (!m_fileName.isEmpty())
        return m_fileName;
    const QString letters =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The title "Bau-Plan 2024" becomes "BAUPLAN2024" and then "BAUPLA", so the first candidate is
    // BAUPLA1.kvt. A title without usable characters leaves the prefix empty and the names start
    // at 1.kvt.
    const QString prefix = KeepCharsOf(m_title.toUpper(), letters, false).left(6);
    for (int n = 1;; ++n) {
        const QString candidate = ExpandPathMacros(m_baseFolder, QStringLiteral("%1%2.kvt").arg(prefix).arg(n));
        // The second test catches a file whose name differs in letter case, which exists() misses
        // on a case-sensitive file system. The name is not reserved: until something is written,
        // another call gives the same one.
        if (!QFileInfo::exists(candidate) && FindInFolder(ExpandPathMacros(m_baseFolder), TKX_KVTFile::NamePart(candidate)).isEmpty())
            return candidate;
    }
}

bool TKX_KVTFile::SaveToFile()
{
    // The new name is stored before writing and stays after a failed write, so the next attempt
    // goes to the same file instead of picking another number.
    m_fileName = MakeFileName();
    TKX_IniFile ini(m_fileName);
    ini.WriteString(kKvtSystem, QStringLiteral("Type"), kFileType);
    ini.WriteString(kKvtSystem, QStringLiteral("Version"), QStringLiteral("3.0"));
    ini.WriteString(kKvtBody, QStringLiteral("Title"), m_title);
    // Reducing the three paths to names lets the data folder move: ResolveInBase puts the current
    // base folder in front again at the next load.
    ini.WriteString(kKvtBody, QStringLiteral("Calendar"), TKX_KVTFile::NamePart(m_calendarFile));
    ini.WriteString(kKvtBody, QStringLiteral("Profil"), TKX_KVTFile::NamePart(m_profileFile));
    ini.WriteString(kKvtBody, QStringLiteral("Setting"), TKX_KVTFile::NamePart(m_settingFile));
    ini.WriteString(kKvtBody, QStringLiteral("Template"), m_templateFile);
    // Only a template whose model is a database names one of its projects.
    if (m_templateProject.isEmpty())
        ini.DeleteKey(kKvtBody, QStringLiteral("Project"));
    else
        ini.WriteString(kKvtBody, QStringLiteral("Project"), m_templateProject);
    ini.WriteInteger(kKvtBody, QStringLiteral("Months"), m_months);
    ini.WriteBool(kKvtBody, QStringLiteral("StartSiGe"), m_startSiGe);
    ini.WriteBool(kKvtBody, QStringLiteral("OpenNewDlg"), m_openNewDlg);
    const bool saved = ini.SaveAs(m_fileName);
    if (!saved)
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Beim Schreiben der Datei <%1> ist ein Problem aufgetreten. "
                                                       "Bitte prüfen Sie den Dateinamen und die Benutzerrechte!")
                                            .arg(m_fileName));
    m_changeCount = 0;
    return saved;
}

// ---- the list ----------------------------------------------------------------------------------

TKX_KVTFileList::TKX_KVTFileList() = default;

TKX_KVTFileList::~TKX_KVTFileList()
{
    ClearFiles();
}

TKX_KVTFile *TKX_KVTFileList::GetFile(int index) const
{
    // The list keeps ownership. The pointer is good until ClearFiles, which a new folder scan also
    // calls.
    return index >= 0 && index < Count() ? m_files[size_t(index)].get() : nullptr;
}

QString TKX_KVTFileList::Title(int index) const
{
    const TKX_KVTFile *file = GetFile(index);
    return file ? file->Title() : QString();
}

static QStringList KvtEntries(const QString &folder)
{
    const QDir dir(ExpandPathMacros(folder));
    // An empty folder name needs its own test, because QDir takes an empty path as the current
    // directory and would list the files there.
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Any letter case of the extension, as the files may come from another system.
    return dir.entryList({QStringLiteral("*.kvt")}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
}

int TKX_KVTFileList::CountFiles(const QString &folder)
{
    return int(KvtEntries(folder).size());
}

int TKX_KVTFileList::LoadFromFolder(const QString &folder)
{
    const QStringList entries = KvtEntries(folder);
    // Leaving before the clearing keeps the old templates, the old folder and the old Rejected
    // names. A result of 0 therefore does not mean an empty list; it also comes back when every
    // entry was rejected, and then the list is empty.
    if (entries.isEmpty())
        return 0;
    ClearFiles();
    Rejected.clear();
    m_folder = folder;
    for (const QString &name : entries) {
        auto file = std::make_unique<TKX_KVTFile>();
        // Each template gets the list's own BaseFolder, so that has to be set before the scan.
        file->SetBaseFolder(BaseFolder);
        file->SetFileName(ExpandPathMacros(folder, name));
        if (file->LoadFromFile())
            AddFile(std::move(file));
        else
            Rejected << name;
    }
    return Count();
}

void TKX_KVTFileList::AddFile(std::unique_ptr<TKX_KVTFile> file)
{
    if (!file)
        return;
    // The owner is set before the move, since the local pointer is null afterwards.
    file->SetOwner(this);
    m_files.push_back(std::move(file));
}

void TKX_KVTFileList::ClearFiles()
{
    while (!m_files.empty())
        m_files.pop_back();
}
