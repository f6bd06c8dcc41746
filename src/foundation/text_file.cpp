/*
 * Every open call sets the mode and the I/O result anew, and the other methods act by these two.
 * Reading first takes the whole text as a list of lines, then walks it by index. Writing sends
 * each line to that list, to a function or to a device. A writer opens, writes its lines and then
 * calls Close, which alone commits a save file.
 */
#include "foundation/text_file.h"

#include "foundation/text_codec.h"

#include <QSaveFile>

#include <utility>

TKX_TextFile::TKX_TextFile() = default;

TKX_TextFile::~TKX_TextFile()
{
    // A save file that was not closed is dropped, so the old file stays as it was.
    if (m_commit)
        static_cast<QSaveFile *>(m_device.get())->cancelWriting();
}

bool TKX_TextFile::OpenRead(const QString &path)
{
    const std::optional<QStringList> lines = ReadTextFileLines(path);
    m_mode = Mode::Reading;
    m_lines = lines.value_or(QStringList());
    m_next = 0;
    m_ioResult = lines ? ioOk : ioReadFault;
    return lines.has_value();
}

void TKX_TextFile::OpenReadText(const QString &text)
{
    m_mode = Mode::Reading;
    m_lines = SplitTextLines(text);
    m_next = 0;
    m_ioResult = ioOk;
}

void TKX_TextFile::OpenReadLines(const QStringList &lines)
{
    m_mode = Mode::Reading;
    m_lines = lines;
    m_next = 0;
    m_ioResult = ioOk;
}

bool TKX_TextFile::ReadLine(QString &line)
{
    if (m_mode != Mode::Reading || m_next >= m_lines.size()) {
        line.clear();
        return false;
    }
    line = m_lines[m_next++];
    return true;
}

bool TKX_TextFile::AtEnd() const
{
    return m_mode != Mode::Reading || m_next >= m_lines.size();
}

bool TKX_TextFile::OpenWrite(const QString &path)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        m_mode = Mode::Closed;
        m_ioResult = ioNotOpen;
        return false;
    }
    OpenWriteDevice(std::move(file));
    // Set after OpenWriteDevice, which clears the flag; set earlier, it would be lost and Close
    // would not commit.
    m_commit = true;
    return true;
}

void TKX_TextFile::OpenWriteMemory()
{
    m_mode = Mode::WritingMemory;
    m_lines.clear();
    m_ioResult = ioOk;
}

void TKX_TextFile::OpenWriteTo(std::function<void(const QString &)> writeLine)
{
    // An empty function leaves the mode Closed, so the first WriteLine answers 103 instead of
    // calling it.
    m_mode = writeLine ? Mode::WritingFunction : Mode::Closed;
    m_writeLine = std::move(writeLine);
    m_lines.clear();
    m_ioResult = ioOk;
}

void TKX_TextFile::OpenWriteDevice(std::unique_ptr<QIODevice> device)
{
    m_device = std::move(device);
    m_commit = false;
    m_mode = Mode::WritingDevice;
    m_lines.clear();
    // A null or unwritable device gives 103 here, so WriteLine returns before it touches the
    // pointer.
    m_ioResult = m_device && m_device->isWritable() ? ioOk : ioNotOpen;
}

int TKX_TextFile::WriteLine(const QString &line)
{
    if (m_ioResult != ioOk)
        return m_ioResult;
    if (m_mode == Mode::WritingMemory) {
        m_lines.append(line);
    } else if (m_mode == Mode::WritingFunction) {
        m_writeLine(line);
    } else if (m_mode == Mode::WritingDevice) {
        const QByteArray bytes = EncodeWindows1252(line) + "\r\n";
        // A short write counts as a failure too: "abc" must put out 5 bytes with its CR LF.
        if (m_device->write(bytes) != bytes.size())
            m_ioResult = ioWriteFault;
    } else {
        m_ioResult = ioNotOpen;
    }
    return m_ioResult;
}

int TKX_TextFile::Close()
{
    if (m_mode == Mode::WritingDevice && m_device) {
        if (m_commit) {
            auto *file = static_cast<QSaveFile *>(m_device.get());
            if (m_ioResult == ioOk) {
                if (!file->commit())
                    m_ioResult = ioWriteFault;
            } else {
                // One failed line drops the whole temporary file, so a partial text does not
                // replace the target.
                file->cancelWriting();
            }
            m_commit = false;
        } else {
            m_device->close();
        }
        m_device.reset();
    }
    // Memory mode outlives Close, since Text and TakeLines give nothing in any other mode.
    if (m_mode != Mode::WritingMemory)
        m_mode = Mode::Closed;
    return m_ioResult;
}

QString TKX_TextFile::Text() const
{
    return m_mode == Mode::WritingMemory ? JoinCrLf(m_lines) : QString();
}

QStringList TKX_TextFile::TakeLines()
{
    if (m_mode != Mode::WritingMemory)
        return QStringList();
    return std::exchange(m_lines, QStringList());
}
