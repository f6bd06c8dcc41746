#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_AppSettings;
class TKX_CalendarFile;
class TKX_KVTFileList;
class TKX_ProfilDef;

// A plan template (*.kvt): what a new plan starts from. An INI-style file of the system data
// folder that names a title, a working calendar, a column profile, a settings profile, a model
// plan whose content the new plan copies, the length of the project frame in months and two
// switches (start the health-and-safety program afterwards; open the new-plan dialog instead of
// making the plan at once). Calendar, profile and settings are stored by their file names only
// and looked for in the base folder; a path without a name part means the default file.
class TKX_KVTFile
{
public:
    // The [System] Type a template file must carry, letter case counting.
    inline static const QString kFileType = QStringLiteral("Brentwick KVT File");

    TKX_KVTFile();
    ~TKX_KVTFile();
    TKX_KVTFile(const TKX_KVTFile &) = delete;
    TKX_KVTFile &operator=(const TKX_KVTFile &) = delete;

    TKX_KVTFileList *Owner() const { return m_owner; }
    void SetOwner(TKX_KVTFileList *owner) { m_owner = owner; }

    // Full path of the file; empty for a template never saved.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    // Where the named files are resolved and new template files are made.
    QString BaseFolder() const { return m_baseFolder; }
    void SetBaseFolder(const QString &folder) { m_baseFolder = folder; }

    QString Title() const { return m_title; }
    QString CalendarFile() const { return m_calendarFile; }
    QString ProfileFile() const { return m_profileFile; }
    QString SettingFile() const { return m_settingFile; }
    QString TemplateFile() const { return m_templateFile; }
    // With a scheduling database as model: the name of the project the new plan is read from
    // (key Project); empty asks for the project as opening the database does.
    QString TemplateProject() const { return m_templateProject; }
    int Months() const { return m_months; }
    bool StartSiGe() const { return m_startSiGe; }
    bool OpenNewDlg() const { return m_openNewDlg; }

    // Each setter does nothing for the value the template has (texts compared exactly), else
    // stores it and counts a change. The file setters load the named file for display when it
    // exists; a missing file keeps the path and leaves the display object as it was.
    void SetTitle(const QString &title);
    void SetCalendarFile(const QString &fileName);
    void SetProfileFile(const QString &fileName);
    void SetSettingFile(const QString &fileName);
    void SetTemplateFile(const QString &fileName);
    void SetTemplateProject(const QString &project);
    void SetMonths(int months);
    void SetStartSiGe(bool start);
    void SetOpenNewDlg(bool open);

    // The named calendar, profile header and settings profile, for display.
    const TKX_CalendarFile &CalendarInfo() const { return *m_calendarInfo; }
    const TKX_ProfilDef &ProfileInfo() const { return *m_profileInfo; }
    const TKX_AppSettings &SettingsInfo() const { return *m_settingsInfo; }
    // True once the setter loaded the named file (the display objects start empty).
    bool CalendarLoaded() const { return m_calendarLoaded; }
    bool ProfileLoaded() const { return m_profileLoaded; }
    bool SettingsLoaded() const { return m_settingsLoaded; }

    // Problems found when the template is checked before use.
    QStringList Errors;

    // Reads the file at the base folder plus the name part of FileName. True when its Type is
    // the template type; afterwards the template counts no change.
    bool LoadFromFile();
    // Writes the file (MakeFileName names a new one), keeping sections and keys of an existing
    // file that the format does not name. A failed write warns the user with the file's name;
    // the change count is cleared in any case. False when the write failed.
    bool SaveToFile();
    // FileName when set, else the first free "<prefix><n>.kvt" in the base folder, the prefix
    // being the first six letters and digits of the upper-cased title.
    QString MakeFileName() const;

    bool IsModified() const { return m_changeCount > 0; }
    int ChangeCount() const { return m_changeCount; }
    bool Loading() const { return m_loading; }
    // One change, unless the template is loading.
    void Changed();

    // The name part of a path: what follows its last "\" or "/" (empty for a folder).
    static QString NamePart(const QString &path);

    // The base folder plus the name part of a stored value (both separators count); the base
    // folder itself for a value without a name part. An existing file in other letter case is
    // found.
    QString ResolveInBase(const QString &storedValue) const;

private:
    TKX_KVTFileList *m_owner = nullptr;
    QString m_fileName;
    QString m_baseFolder;
    QString m_title;
    QString m_calendarFile;
    QString m_profileFile;
    QString m_settingFile;
    QString m_templateFile;
    QString m_templateProject;
    int m_months = 12;
    bool m_startSiGe = false;
    bool m_openNewDlg = false;
    std::unique_ptr<TKX_CalendarFile> m_calendarInfo;
    std::unique_ptr<TKX_ProfilDef> m_profileInfo;
    std::unique_ptr<TKX_AppSettings> m_settingsInfo;
    bool m_calendarLoaded = false;
    bool m_profileLoaded = false;
    bool m_settingsLoaded = false;
    bool m_loading = false;
    int m_changeCount = 0;
};

// The templates of a folder, in the order the folder scan gives their files; owns them.
class TKX_KVTFileList
{
public:
    TKX_KVTFileList();
    ~TKX_KVTFileList();
    TKX_KVTFileList(const TKX_KVTFileList &) = delete;
    TKX_KVTFileList &operator=(const TKX_KVTFileList &) = delete;

    // Given to every template the list loads.
    QString BaseFolder;
    // The folder last scanned.
    QString Folder() const { return m_folder; }

    int Count() const { return int(m_files.size()); }
    TKX_KVTFile *GetFile(int index) const;
    QString Title(int index) const;

    // The number of *.kvt entries of the folder; 0 for a folder that does not exist.
    static int CountFiles(const QString &folder);
    // Loads every *.kvt file of the folder that reads as a template; files that do not read are
    // left out and their names collected in Rejected. A folder without templates returns 0 and
    // leaves the list as it was. Returns the number of templates.
    int LoadFromFolder(const QString &folder);
    // Appends the template (the list owns it from now on) and makes the list its owner.
    void AddFile(std::unique_ptr<TKX_KVTFile> file);
    void ClearFiles();

    // File names (without folder) of the template files the last scan could not read.
    QStringList Rejected;

private:
    QString m_folder;
    std::vector<std::unique_ptr<TKX_KVTFile>> m_files;
};
