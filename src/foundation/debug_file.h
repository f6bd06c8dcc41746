#pragma once

#include <QString>

// A small diagnostic log: while it is active, each WriteLine appends one line to a text file,
// opening and closing the file for every line so that the line is on disk before the program's
// next step. Meant for tracing the start and rare events, not for heavy output. While it is
// inactive every write returns at once and no file is touched.
class TDebugFile
{
public:
    // Place holders of DebugFilePath: the program's local settings folder (else the temporary
    // folder) and the program file's folder.
    static inline const QString kLocalDir = QStringLiteral("<LOCAL-Dir>");
    static inline const QString kExeDir = QStringLiteral("<EXE-Dir>");

    TDebugFile();

    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    QString DebugFileName() const { return m_fileName; }
    void SetDebugFileName(const QString &name);

    // The folder with trailing delimiter, or one of the two place holders; the first write puts
    // the resolved folder in place of a place holder. Any other text is used as it stands.
    QString DebugFilePath() const { return m_filePath; }
    void SetDebugFilePath(const QString &path);

    // Each line begins with the date and time "dd.mm.yyyy  hh:nn:ss:zzz" and three blanks.
    bool AddTimeStamp() const { return m_addTimeStamp; }
    void SetAddTimeStamp(bool add) { m_addTimeStamp = add; }

    // Appends the line (Windows-1252, CR LF). A step that fails (open, write, close) is reported
    // once as a warning with a Cancel button; further lines to the same file that fail are not
    // reported again until a line is written or the file is changed. No failure reaches the
    // caller.
    void WriteLine(const QString &text);

    // The time stamp of a line written at that moment.
    static QString TimeStamp(double now);

private:
    void Warn(const QString &message);

    bool m_active = false;
    QString m_fileName = QStringLiteral("DEBUG.DBG");
    QString m_filePath = kLocalDir;
    bool m_addTimeStamp = true;
    bool m_warned = false;
};
