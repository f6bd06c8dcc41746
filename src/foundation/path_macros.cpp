/*
 * Turns stored paths with macros into real folders and back. PathMacroFolder is the hub: expanding
 * and collapsing both ask it what a macro stands for, and it draws on the program file, the two
 * configured Windows folders, the user's registry and the standard locations. Nothing is cached,
 * so a folder set through one of the setters counts from the next call on. The settings are plain
 * globals without a lock.
 */
#include "foundation/path_macros.h"

#include "foundation/file_lookup.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace
{

QString g_programFileOverride;
QString g_windowsFolder;
QString g_windowsSystemFolder;

// Folders are kept with "/" and without trailing delimiter (the root stays "/").
QString CleanFolder(const QString &folder)
{
    // The separators are unified before trimming, so that a trailing "\" goes too: "C:\Data\"
    // becomes "C:/Data". Empty text stays empty, which the callers read as "no folder".
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

QString ProgramDataFolder()
{
    // The fallback uses the program's base name, so this folder can depend on SetProgramFilePath.
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/") + ProgramBaseName();
    return CleanFolder(data);
}

// A value of the shell folders key, without trailing delimiter; empty when it cannot be read.
QString ShellFolder(const char *valueName)
{
    TKX_Registry registry(TKX_RegistryRoot::CurrentUser);
    const std::optional<QString> value =
        registry.ReadString(QLatin1String(kRegShellFoldersKey), QLatin1String(valueName));
    // A blank value counts as missing, so that callers take their fallback instead of a folder
    // named by spaces.
    if (!value || value->trimmed().isEmpty())
        return QString();
    return CleanFolder(*value);
}

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Compares one character with one, so both texts advance in step and indexes into them stay
// comparable.
bool SameChar(QChar a, QChar b)
{
    if (IsSeparator(a) && IsSeparator(b))
        return true;
    return a.toCaseFolded() == b.toCaseFolded();
}

// A character that continues a path name: a folder found right after one is only part of a
// longer name.
bool IsNameChar(QChar c)
{
    // Separators count as well: in "/mnt/opt/korvina" the folder "/opt/korvina" follows the "t" of
    // "mnt" and is left alone.
    return c.isLetterOrNumber() || IsSeparator(c) || c == QLatin1Char('.') || c == QLatin1Char('_') ||
           c == QLatin1Char('-') || c == QLatin1Char('~') || c == QLatin1Char(':') || c == QLatin1Char('%');
}

// Replaces every occurrence of the folder in the path (case and separator kind ignored) that
// stands as a whole folder: it begins the path or follows no name character, and it ends the
// path or is followed by a separator.
QString ReplaceFolder(const QString &path, const QString &folder, const QString &macro, bool *replaced)
{
    *replaced = false;
    // An empty folder must be turned away here: folder.back() needs a character, and a match of
    // length 0 would never move i forward.
    const qsizetype n = folder.size();
    if (n == 0 || path.size() < n)
        return path;
    QString out;
    qsizetype i = 0;
    while (i < path.size()) {
        // This length test guards the comparison below, which reads n characters from i on and
        // runs only while match is still true.
        bool match = i + n <= path.size();
        if (match && i > 0 && IsNameChar(path.at(i - 1)))
            match = false;
        // A folder that itself ends in a separator needs none after it. With the folder "/" and
        // the macro %APPL%, "/etc" becomes "%APPL%/etc".
        if (match && i + n < path.size() && !IsSeparator(path.at(i + n)) && !IsSeparator(folder.back()))
            match = false;
        for (qsizetype k = 0; match && k < n; ++k)
            match = SameChar(path.at(i + k), folder.at(k));
        if (match) {
            out += macro;
            // A root folder ("/") keeps its separator for the rest of the path.
            if (IsSeparator(folder.back()) && i + n < path.size())
                out += QLatin1Char('/');
            i += n;
            *replaced = true;
        } else {
            out += path.at(i);
            ++i;
        }
    }
    return out;
}

QString ExecutablePath()
{
    // Qt knows the executable only once the application object exists; before that the process
    // link is read, so that paths can be asked for early in start-up. The result is empty where
    // that link does not exist.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

} // namespace

void SetProgramFilePath(const QString &filePath)
{
    g_programFileOverride = filePath;
}

QString ProgramFilePath()
{
    if (!g_programFileOverride.isEmpty())
        return g_programFileOverride;
    return ExecutablePath();
}

QString ProgramFolder()
{
    const QString file = ProgramFilePath();
    if (file.isEmpty())
        return QString();
    // A relative program file is taken from the current directory, so the folder is absolute.
    return CleanFolder(QFileInfo(file).absolutePath());
}

QString ProgramBaseName()
{
    // Only the last extension is dropped: "korvina.3.exe" gives "korvina.3".
    return QFileInfo(ProgramFilePath()).completeBaseName();
}

void SetWindowsFolder(const QString &folder)
{
    g_windowsFolder = CleanFolder(folder);
}

void SetWindowsSystemFolder(const QString &folder)
{
    g_windowsSystemFolder = CleanFolder(folder);
}

QString WindowsFolder()
{
    if (!g_windowsFolder.isEmpty())
        return g_windowsFolder;
    return ProgramDataFolder() + QStringLiteral("/Windows");
}

QString WindowsSystemFolder()
{
    if (!g_windowsSystemFolder.isEmpty())
        return g_windowsSystemFolder;
    // Built from the data folder and not from WindowsFolder(), so setting only the Windows folder
    // leaves this default where it was.
    return ProgramDataFolder() + QStringLiteral("/Windows/System");
}

QString PathMacroFolder(const QString &macro)
{
    const auto is = [&macro](const char *name) {
        return macro.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is(kMacroAppl))
        return ProgramFolder();
    if (is(kMacroWinSys))
        return WindowsSystemFolder();
    if (is(kMacroWin))
        return WindowsFolder();
    if (is(kMacroTemp))
        return CleanFolder(QDir::tempPath());
    if (is(kMacroLocalSet)) {
        // Three sources in turn: the registry entry, the per-user configuration folder, the
        // temporary folder. The macro for application data below has no temporary folder as its
        // last resort.
        QString folder = ShellFolder(kRegLocalSettingsValue);
        if (folder.isEmpty())
            folder = CleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        if (folder.isEmpty())
            folder = CleanFolder(QDir::tempPath());
        return folder;
    }
    if (is(kMacroLocalApp)) {
        const QString folder = ShellFolder(kRegLocalAppDataValue);
        if (!folder.isEmpty())
            return folder;
        return CleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    return QString();
}

QString ExpandPathMacros(const QString &path, const QString &fileName)
{
    static const char *const order[] = {kMacroAppl, kMacroWinSys,   kMacroWin,
                                        kMacroTemp, kMacroLocalSet, kMacroLocalApp};
    QString result = path;
    for (const char *macro : order) {
        const QString m = QLatin1String(macro);
        if (result.contains(m, Qt::CaseInsensitive)) {
            result.replace(m, PathMacroFolder(m), Qt::CaseInsensitive);
            break;
        }
    }
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path gets no separator, since "/" would make it the root; the result is then the
    // bare file name.
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');

    QString name;
    if (fileName.compare(QLatin1String(kMacroApplIni), Qt::CaseInsensitive) == 0) {
        // This spelling is kept when no such file is found, so a new file gets the extension in
        // capitals.
        name = ProgramBaseName() + QStringLiteral(".INI");
        // On a file system that minds the case, an existing file in another case is meant.
        if (!result.isEmpty()) {
            const QString found = FindInFolder(result, name);
            if (!found.isEmpty())
                name = QFileInfo(found).fileName();
        }
    } else {
        name = StoredFileName(fileName);
    }
    return result + name;
}

QString CollapsePathMacros(const QString &path)
{
    // The first macro that fits wins. With the default folders the system folder lies below the
    // Windows folder, so "<data>/Windows/System" is stored as "%WIN%/System", which expands to the
    // same folder.
    static const char *const order[] = {kMacroWin,  kMacroWinSys,   kMacroAppl,
                                        kMacroTemp, kMacroLocalSet, kMacroLocalApp};
    for (const char *macro : order) {
        const QString m = QLatin1String(macro);
        const QString folder = PathMacroFolder(m);
        bool replaced = false;
        // A macro whose folder is unknown gives an empty folder here; nothing is replaced and the
        // next macro is tried.
        const QString result = ReplaceFolder(path, folder, m, &replaced);
        if (replaced)
            return result;
    }
    return path;
}

bool IsPathReachable(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QString expanded = ExpandPathMacros(path);
    // Tested after expansion, because a stored path such as "%APPL%\Data" looks relative until its
    // macro is replaced.
    if (QDir::isRelativePath(expanded))
        return false;
    // The volume first (on Windows: the drive), then the folder itself.
    const QStorageInfo volume(expanded);
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QFileInfo info(expanded);
    // For a folder the execute right is the right to enter it; reading alone would list names
    // without giving access to the entries.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString LocalSettingsEntry()
{
    return ShellFolder(kRegLocalSettingsValue);
}

bool WriteLocalSettingsEntry(const QString &folder)
{
    TKX_Registry registry(TKX_RegistryRoot::CurrentUser);
    return registry.WriteString(QLatin1String(kRegShellFoldersKey), QLatin1String(kRegLocalSettingsValue), folder);
}

QString GetLocalSetPath()
{
    const QString localSet = PathMacroFolder(QLatin1String(kMacroLocalSet));
    if (!localSet.isEmpty()) {
        const QString folder = localSet + QLatin1Char('/') + ProgramBaseName();
        // The result of mkpath is not looked at: the reachability test that follows decides, and
        // it also covers a folder that exists but cannot be read.
        QDir().mkpath(folder);
        if (IsPathReachable(folder))
            return folder + QLatin1Char('/');
    }
    const QString temp = CleanFolder(QDir::tempPath());
    QDir().mkpath(temp);
    // A root folder already ends with "/" and must not get a second one.
    if (IsPathReachable(temp))
        return temp.endsWith(QLatin1Char('/')) ? temp : temp + QLatin1Char('/');
    return QString();
}
