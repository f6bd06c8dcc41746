/*
 * Turns the folder entries of an ini file into usable paths and back: macros are expanded on
 * reading, some missing folders get a fallback, and the result is collapsed to macros again on
 * saving. One table of keys, defaults and member pointers drives both directions. ReadFolders must
 * run first, because it fills the folders and finds out whether the file can be written; until
 * then WriteFolders returns false without writing. FixMissingFolders then corrects the folders in
 * memory only. Contacts reads straight from the ini object and does not depend on this order.
 */
#include "shell/program_settings.h"

#include "foundation/path_macros.h"
#include "foundation/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPath = QStringLiteral("Path");
const QString kContact = QStringLiteral("Kontakt");
// LocalSet is stored as this text whatever folder is in use, so a fallback chosen for one user
// does not end up in the file.
const QString kLocalSetStored = QStringLiteral("%LOCALSET%\\korvina3\\");

// Keys of section Path with their defaults, in file order.
struct FolderKey {
    const char *key;
    const char *def;
    // Reading and writing reach the field through this pointer (m_folders.*k.member), so a new
    // folder needs only its field and one table entry.
    QString TKX_ProgramFolders::*member;
};
const FolderKey kFolderKeys[] = {
    {"Data", "%APPL%\\Data", &TKX_ProgramFolders::Data},
    {"SysData", "%APPL%\\SysData", &TKX_ProgramFolders::SysData},
    {"Report", "%APPL%\\Report", &TKX_ProgramFolders::Report},
    {"Recent", "", &TKX_ProgramFolders::Recent}, // empty: "Recent" in the user's LocalSet folder
    {"Temp", "%TEMP%", &TKX_ProgramFolders::Temp},
    {"StdProject", "%APPL%\\Projekte", &TKX_ProgramFolders::StdProject},
    {"LocalSet", "%LOCALSET%\\korvina3\\", &TKX_ProgramFolders::LocalSet},
};

void Warn(const QString &text)
{
    CurrentPrompt().Tell(pkWarning, text);
}

// mkpath also creates missing parents; the result is false only when the folder is neither there
// nor can be made.
bool ExistsOrCreated(const QString &folder)
{
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

} // namespace

QString CannotWriteSettingsMessage(const QString &fileName)
{
    return QStringLiteral("Kann nicht in Datei <%1> schreiben. Möglicherweise haben Sie nicht genügend Benutzerrechte!")
        .arg(fileName);
}

// An empty folder stays empty, because "/" alone would mean the root.
QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString TKX_ProgramSettings::DefaultFileName()
{
    return ProgramFolder() + QLatin1Char('/') + ProgramBaseName() + QStringLiteral(".set");
}

TKX_ProgramSettings::TKX_ProgramSettings(const QString &fileName) : m_ini(fileName) {}

// The Recent folder's former default, in the program's folder: one folder for every user's path
// favourites, and none at all where the program's folder cannot be written.
const QString kSharedRecent = QStringLiteral("%APPL%\\Recent");

void TKX_ProgramSettings::ReadFolders()
{
    for (const FolderKey &k : kFolderKeys) {
        // The text is compared with its macros still in it: "%appl%\recent" counts as the former
        // default, a full path to the same folder does not.
        QString stored = m_ini.ReadString(kPath, QLatin1String(k.key), QLatin1String(k.def));
        // What a user's work leaves belongs to that user's folders.
        if (k.member == &TKX_ProgramFolders::Recent && stored.compare(kSharedRecent, Qt::CaseInsensitive) == 0)
            stored.clear();
        m_folders.*k.member = ExpandPathMacros(stored);
    }

    if (!QFileInfo(m_folders.StdProject).isDir())
        m_folders.StdProject = m_folders.Temp;

    const QString temp = ExpandPathMacros(QLatin1String(kMacroTemp));
    // The second test after mkpath decides, not its return value; if the folder is still out of
    // reach, LocalSet moves to the folder of the Temp macro.
    if (!IsPathReachable(m_folders.LocalSet)) {
        QDir().mkpath(m_folders.LocalSet);
        if (!IsPathReachable(m_folders.LocalSet)) {
            Warn(QStringLiteral("Der Pfad <%1> konnte nicht erzeugt werden !").arg(m_folders.LocalSet));
            m_folders.LocalSet = temp;
        }
    }
    // Recent is derived only here, once LocalSet is final; earlier it could lie below a folder
    // that was then replaced.
    if (m_folders.Recent.isEmpty())
        m_folders.Recent = WithTrailingSlash(m_folders.LocalSet) + QStringLiteral("Recent/");
    if (!IsPathReachable(m_folders.Temp)) {
        if (IsPathReachable(temp)) {
            m_folders.Temp = temp;
        } else {
            Warn(QStringLiteral("Der Temp-Pfad <%1> konnte nicht gefunden werden !").arg(temp));
            m_folders.Temp = ExpandPathMacros(QStringLiteral("%WIN%\\Temp"));
        }
    }

    // This save is the write test: WriteFolders refuses while m_writable is false, so it has to
    // come first.
    m_writable = m_ini.Save();
    WriteFolders(false);
}

bool TKX_ProgramSettings::WriteFolders(bool warn)
{
    if (!m_writable)
        return false;
    for (const FolderKey &k : kFolderKeys) {
        const QString value = k.member == &TKX_ProgramFolders::LocalSet
                                  ? kLocalSetStored
                                  : CollapsePathMacros(m_folders.*k.member);
        m_ini.WriteString(kPath, QLatin1String(k.key), value);
    }
    if (m_ini.Save())
        return true;
    if (warn)
        Warn(CannotWriteSettingsMessage(m_ini.FileName()));
    return false;
}

void TKX_ProgramSettings::FixMissingFolders()
{
    const QString program = WithTrailingSlash(ProgramFolder());
    if (!ExistsOrCreated(m_folders.SysData))
        m_folders.SysData = program;
    // The path favourites are the user's: never the program's folder, which others share.
    if (!ExistsOrCreated(m_folders.Recent))
        m_folders.Recent = m_folders.LocalSet;
}

TKX_ContactAddresses TKX_ProgramSettings::Contacts() const
{
    TKX_ContactAddresses c;
    c.OrderMail = m_ini.ReadString(kContact, QStringLiteral("OrderEMail"), QStringLiteral("bestellung@brentwick.example"));
    c.SupportMail = m_ini.ReadString(kContact, QStringLiteral("SupportEMail"), QStringLiteral("support@brentwick.example"));
    c.InfoMail = m_ini.ReadString(kContact, QStringLiteral("InfoEMail"), QStringLiteral("info@brentwick.example"));
    c.WebAddress = m_ini.ReadString(kContact, QStringLiteral("WebAddress"), QStringLiteral("https://www.brentwick.example"));
    c.RemoteSupport = m_ini.ReadString(kContact, QStringLiteral("RemoteSupport"),
                                       QStringLiteral("https://www.brentwick.example/fernwartung"));
    return c;
}
