#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

// I/O results of the sequential text file; writers of file sections hand them on unchanged.
enum TKX_IoResult : int {
    ioOk = 0,
    ioReadFault = 100,
    ioWriteFault = 101,
    ioNotOpen = 103,
};

// One of the program's text files opened once and read or written line by line, as the plan
// file is: the document and the side lists that write their own sections (bar texts, notes,
// addresses, legend, pictures) share one open file. Lines are Windows-1252 with CR LF.
//
// Writing to a file goes to a temporary file beside it that replaces the file only when Close
// succeeds; after the first failure nothing more is written and every further write answers
// the same result, so a writer may stop at the first error or carry on and report at the end.
class TKX_TextFile
{
public:
    TKX_TextFile();
    ~TKX_TextFile();
    TKX_TextFile(const TKX_TextFile &) = delete;
    TKX_TextFile &operator=(const TKX_TextFile &) = delete;

    // ---- reading ----------------------------------------------------------------------------
    // Reads the file's lines; false (and nothing to read) when it cannot be read.
    bool OpenRead(const QString &path);
    // Reads lines of a text held in memory (LF, CR LF or CR line ends).
    void OpenReadText(const QString &text);
    // Reads lines already split (a part of a file read before).
    void OpenReadLines(const QStringList &lines);
    // The next line without its line end; false at the end or when not open for reading.
    bool ReadLine(QString &line);
    bool AtEnd() const;

    // ---- writing ----------------------------------------------------------------------------
    // Writes to the file through a temporary file beside it; false when it cannot be created.
    bool OpenWrite(const QString &path);
    // Writes into memory (Text() gives what was written).
    void OpenWriteMemory();
    // Hands every line written to the function (which appends it where the caller builds a
    // large file), instead of keeping a list of lines.
    void OpenWriteTo(std::function<void(const QString &)> writeLine);
    // Writes to a device opened by the caller (the file takes it over).
    void OpenWriteDevice(std::unique_ptr<QIODevice> device);
    // Writes one line and its CR LF; answers the file's I/O result.
    int WriteLine(const QString &line = QString());
    // The result of the writing so far: 0, or the first failure.
    int IoResult() const { return m_ioResult; }
    // Ends the writing: a file written replaces the old one only now. Answers the I/O result.
    int Close();

    // Everything written into memory, as CR LF text.
    QString Text() const;
    // The lines written into memory since the last call; the memory starts empty again.
    QStringList TakeLines();

private:
    enum class Mode { Closed, Reading, WritingMemory, WritingFunction, WritingDevice };

    Mode m_mode = Mode::Closed;
    int m_ioResult = ioOk;
    QStringList m_lines; // the lines read, or those written into memory
    std::function<void(const QString &)> m_writeLine; // WritingFunction
    int m_next = 0;      // the next line to read
    std::unique_ptr<QIODevice> m_device;
    bool m_commit = false; // the device is a save file to commit on Close
};
