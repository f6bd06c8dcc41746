/*
 * Appends single lines to a diagnostic text file and reports failures through the program's
 * prompt. WriteLine resolves the folder, builds and encodes the line, then opens, writes, flushes
 * and closes; Warn and the shared flag m_warned limit a run of failures to one prompt, and a
 * successful line or a new file name or folder clears the flag.
 */
#include "foundation/debug_file.h"

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <QFile>

TDebugFile::TDebugFile() = default;

void TDebugFile::SetDebugFileName(const QString &name)
{
    if (name != m_fileName)
        m_warned = false;
    m_fileName = name;
}

void TDebugFile::SetDebugFilePath(const QString &path)
{
    if (path != m_filePath)
        m_warned = false;
    m_filePath = path;
}

QString TDebugFile::TimeStamp(double now)
{
    // The colons are quoted so that the stamp keeps its form under any time separator.
    return FormatDateTime(QStringLiteral("dd.mm.yyyy  hh\":\"nn\":\"ss\":\"zzz"), now);
}

void TDebugFile::Warn(const QString &message)
{
    if (m_warned)
        return;
    // Set before the prompt opens, so a write that fails while it is showing cannot open a second
    // one.
    m_warned = true;
    CurrentPrompt().Ask(pkWarning, message + QStringLiteral("\r\n") + m_filePath + m_fileName, pbCancel,
                        prCancel);
}

void TDebugFile::WriteLine(const QString &text)
{
    if (!m_active)
        return;
    if (m_filePath == kLocalDir)
        m_filePath = GetLocalSetPath();
    else if (m_filePath == kExeDir)
        m_filePath = ExpandPathMacros(QString::fromLatin1(kMacroAppl));

    const QString line = m_addTimeStamp ? TimeStamp(ClockNow()) + QStringLiteral("   ") + text : text;
    const QByteArray bytes = EncodeWindows1252(line) + QByteArrayLiteral("\r\n");

    bool ok = true;
    QFile file(m_filePath + m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Warn(QStringLiteral("Datei konnte nicht geöffnet werden!"));
        ok = false;
    }
    // A short write counts as a failure too. After a failed open this branch also runs, but its
    // warning is held back by the flag.
    if (!file.isOpen() || file.write(bytes) != bytes.size()) {
        Warn(QStringLiteral("In Datei konnte nicht geschrieben werden!"));
        ok = false;
    }
    // Flushed separately before closing so that an error in writing the buffered bytes is noticed.
    const bool flushed = !file.isOpen() || file.flush();
    file.close();
    if (!flushed || file.error() != QFileDevice::NoError) {
        Warn(QStringLiteral("Datei konnte nicht geschlossen werden!"));
        ok = false;
    }
    if (ok)
        m_warned = false;
}
