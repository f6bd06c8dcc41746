/*
 * String helpers that make, shorten and clean file names; one of them lists a folder to number a
 * new name past those in use. Nothing is created or renamed on disk.
 */
#include "foundation/file_name_helpers.h"

#include <QDir>
#include <QSet>

QString BackupFileName(const QString &filePath)
{
    // Without a separator both searches give -1, so the name starts at 0. Searching from there
    // leaves dots in folder names alone: a.b/PLAN becomes a.b/PLAN.BAK.
    const qsizetype nameStart = qMax(filePath.lastIndexOf(u'\\'), filePath.lastIndexOf(u'/')) + 1;
    const qsizetype dot = filePath.indexOf(u'.', nameStart);
    if (dot < 0)
        return filePath + QStringLiteral(".BAK");
    QString result = filePath;
    // A name that ends with its dot has no character to replace, so "PLAN." grows to "PLAN.~".
    if (dot + 1 < result.size())
        result[dot + 1] = u'~';
    else
        result += u'~';
    return result;
}

QString ShortIdentName(const QString &text, int maxLen)
{
    QString result;
    for (const QChar c : text) {
        if (result.size() >= maxLen)
            break;
        // Digits and blanks are dropped: "Plan 12b" with maxLen 6 gives "Planb".
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
            result += c;
    }
    return result.isEmpty() ? QStringLiteral("X") : result;
}

QString FirstFreeFileName(const QString &folder, const QString &baseName, const QString &extension)
{
    const QString stem = ShortIdentName(baseName, 6);
    // The folder is listed once; names compare without regard to case.
    QSet<QString> taken;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &entry :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        taken.insert(entry.toCaseFolded());
    // The set is finite, so a free number turns up in the end. Subfolders count as taken names
    // too.
    for (qint64 n = 1;; ++n) {
        const QString candidate = stem + QString::number(n) + extension;
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

QString TrimBlanks(const QString &text)
{
    const QStringView trimmed = TrimBlanks(QStringView(text));
    // The view points into text, so the pointer difference is the index where the kept part
    // begins.
    return trimmed.size() == text.size() ? text : text.mid(trimmed.data() - text.constData(), trimmed.size());
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QString RemoveChar(QChar c, const QString &text)
{
    QString result = text;
    result.remove(c);
    return result;
}
