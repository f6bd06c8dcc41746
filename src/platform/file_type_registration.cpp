/*
 * Makes the desktop know the document type by writing two files below a data folder: a MIME
 * description and a desktop entry that starts the program for it. Register builds both texts, lets
 * WriteWhenChanged compare them with the files on disk, and runs the matching database tool only
 * for a file that changed. Repeated calls with the same program path therefore leave the files
 * alone.
 */
#include "platform/file_type_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

// Same and Changed both count as success; they are kept apart because only Changed calls for a
// database refresh.
enum class Written { Same, Changed, Failed };

// Writes the text when the file does not hold it already.
Written WriteWhenChanged(const QString &fileName, const QByteArray &text)
{
    QFile current(fileName);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return Written::Same;
    current.close();
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return Written::Failed;
    // QSaveFile replaces the old file only on commit, so a failed write leaves it whole. commit
    // also fails after an earlier write error, which is why the result of write needs no check.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return Written::Failed;
    file.write(text);
    return file.commit() ? Written::Changed : Written::Failed;
}

// A missing tool is passed over, and the wait ends after 10 seconds. Neither affects the result of
// Register.
void RunTool(const QString &tool, const QString &folder)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return;
    QProcess process;
    process.start(path, {folder});
    process.waitForFinished(10000);
}

// A desktop entry's Exec value quotes its argument when it holds characters the format
// reserves.
QString ExecQuoted(const QString &programFile)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : programFile)
        quote = quote || reserved.contains(c);
    if (!quote)
        return programFile;
    QString escaped = programFile;
    // Backslashes go first, or those added for the other characters would be multiplied as well.
    // Two levels of escaping apply, the entry's string value and the quoted argument: one
    // backslash becomes four, and /opt/a$b becomes "/opt/a\\$b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"));
    for (const char c : {'"', '`', '$'})
        escaped.replace(QLatin1Char(c), QStringLiteral("\\\\") + QLatin1Char(c));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString TKX_FileTypeRegistration::MimeFile() const
{
    const QString folder = DataFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               : DataFolder;
    return folder + QStringLiteral("/mime/packages/korvina3.xml");
}

QString TKX_FileTypeRegistration::DesktopFile() const
{
    const QString folder = DataFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               : DataFolder;
    return folder + QStringLiteral("/applications/korvina3.desktop");
}

QString TKX_FileTypeRegistration::MimeText()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Korvina 3 Document</comment>\n"
                          "    <comment xml:lang=\"de\">Korvina 3 Dokument</comment>\n"
                          "    <glob pattern=\"*.kvd\"/>\n"
                          "    <glob pattern=\"*.KVD\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(QLatin1String(kMimeType));
}

QString TKX_FileTypeRegistration::DesktopText(const QString &programFile)
{
    // Both values go in through one arg call, so a %1 or %2 inside the program path is not
    // replaced; %f is no arg marker and stays for the desktop to fill in.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Korvina 3.0\n"
                          "Comment=Korvina 3 Document\n"
                          "Exec=%1 %f\n"
                          "MimeType=%2;\n"
                          "Terminal=false\n"
                          "Categories=Office;ProjectManagement;\n")
        .arg(ExecQuoted(programFile), QLatin1String(kMimeType));
}

bool TKX_FileTypeRegistration::Register(const QString &programFile) const
{
    if (programFile.isEmpty())
        return false;
    // Both files are attempted even when the first fails.
    const Written mime = WriteWhenChanged(MimeFile(), MimeText().toUtf8());
    const Written desktop = WriteWhenChanged(DesktopFile(), DesktopText(programFile).toUtf8());
    if (RefreshDatabases) {
        // This tool wants the folder above packages: for /x/mime/packages/korvina3.xml it gets
        // /x/mime. The desktop tool takes the entry's own folder.
        if (mime == Written::Changed)
            RunTool(QStringLiteral("update-mime-database"),
                    QDir::cleanPath(QFileInfo(MimeFile()).absolutePath() + QStringLiteral("/..")));
        if (desktop == Written::Changed)
            RunTool(QStringLiteral("update-desktop-database"), QFileInfo(DesktopFile()).absolutePath());
    }
    return mime != Written::Failed && desktop != Written::Failed;
}

bool RegisterPlanFileType(const QString &programFile)
{
    return TKX_FileTypeRegistration().Register(programFile);
}
