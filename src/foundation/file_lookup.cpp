/*
 * Turns paths written with Windows separators and free letter case into entries of the local disk.
 * A path is cut into parts, which are looked up one after another in the folder found so far, by
 * exact name first and then without regard to case. A part that matches nothing ends the search
 * with an empty string. The functions share no state, but the answers depend on what the disk
 * holds at that moment.
 */
#include "foundation/file_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QStringList SplitStoredPath(const QString &storedPath)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    return storedPath.split(separators, Qt::SkipEmptyParts);
}

QString NormalizeStoredPath(const QString &storedPath)
{
    QString p = storedPath;
    p.replace(u'\\', u'/');
    return p;
}

QString StoredFileName(const QString &storedPath)
{
    const QStringList parts = SplitStoredPath(storedPath);
    return parts.isEmpty() ? QString() : parts.last();
}

QString FindInFolder(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return {};
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Sorting by name makes the choice repeatable when a folder holds both Plan.kvd and PLAN.KVD;
    // hidden entries are listed too, so they can match.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString ResolveStoredPath(const QString &storedPath, const QString &baseFolder)
{
    const QString normalized = NormalizeStoredPath(storedPath.trimmed());
    if (normalized.isEmpty())
        return {};
    QStringList parts = SplitStoredPath(normalized);
    QString current;
    if (normalized.startsWith(u'/')) {
        current = QStringLiteral("/");
    } else if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == u':') {
        // A Windows drive has no meaning here: look the rest up from the base folder.
        parts.removeFirst();
        // With the base folder /data, C:\Plans\a.kvd is searched as /data/Plans/a.kvd.
        current = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
    } else {
        current = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
    }
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).absolutePath();
            continue;
        }
        const QString found = FindInFolder(current, part);
        if (found.isEmpty())
            return {};
        current = found;
    }
    // Needed when no part was looked up, as for "." or a bare drive: the starting folder itself
    // has not been tested yet.
    return QFileInfo::exists(current) ? current : QString();
}

QString FindExistingFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isFile())
        return path;
    const QString found = ResolveStoredPath(path);
    // The lookup can come back with a folder of that name, hence the second isFile test.
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}
