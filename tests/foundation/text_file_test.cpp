/*
 * Writes lines through TKX_TextFile into a file, a device, memory or a function, and checks the
 * result codes and what arrives at the other end. Each case follows the same order: open, write,
 * Close, and only then look at the outcome. The file cases also read the bytes raw, so that
 * encoding and line ends are checked apart from the class's own reader.
 */
#include "foundation/text_file.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A device that takes nothing: every write fails.
class FullDevice : public QIODevice
{
public:
    // Opened at once, so that write() gets as far as writeData instead of being refused for want
    // of an open mode.
    FullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty array as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TextFileTest, WritesWindows1252LinesWithCrLfAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.kvd"));
    TKX_TextFile out;
    ASSERT_TRUE(out.OpenWrite(path));
    EXPECT_EQ(out.WriteLine(QStringLiteral("[Notiz1_0]")), ioOk);
    EXPECT_EQ(out.WriteLine(QString::fromUtf8("NotizText0=5 € für Öl^°")), ioOk);
    EXPECT_EQ(out.WriteLine(), ioOk);
    // Nothing reaches the file before it is closed.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(out.Close(), ioOk);
    EXPECT_EQ(FileBytes(path), QByteArray("[Notiz1_0]\r\nNotizText0=5 \x80 f\xFCr \xD6l^\xB0\r\n\r\n"));

    TKX_TextFile in;
    ASSERT_TRUE(in.OpenRead(path));
    QString line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("[Notiz1_0]"));
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, QString::fromUtf8("NotizText0=5 € für Öl^°"));
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(in.AtEnd());
    // The CR LF after the third line ends that line and begins no fourth.
    EXPECT_FALSE(in.ReadLine(line));
}

TEST(TextFileTest, FailedWriteKeepsTheOldFileAndStaysFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.kvd"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    {
        // A file dropped without Close leaves the old one.
        TKX_TextFile out;
        ASSERT_TRUE(out.OpenWrite(path));
        out.WriteLine(QStringLiteral("new"));
    }
    EXPECT_EQ(FileBytes(path), QByteArray("old\r\n"));

    TKX_TextFile full;
    full.OpenWriteDevice(std::make_unique<FullDevice>());
    // The tiny line already reports the fault, so a failure is told by the write itself and Close
    // repeats it.
    EXPECT_EQ(full.WriteLine(QStringLiteral("a")), ioWriteFault);
    EXPECT_EQ(full.WriteLine(QStringLiteral("b")), ioWriteFault);
    EXPECT_EQ(full.Close(), ioWriteFault);
}

TEST(TextFileTest, MissingFileAndClosedFileAnswerTheirResults)
{
    TKX_TextFile file;
    EXPECT_EQ(file.WriteLine(QStringLiteral("x")), ioNotOpen);
    EXPECT_FALSE(file.OpenRead(QStringLiteral("/nonexistent/folder/plan.kvd")));
    // The failed open replaces the ioNotOpen left by the write before it.
    EXPECT_EQ(file.IoResult(), ioReadFault);
    QString line;
    EXPECT_FALSE(file.ReadLine(line));
}

TEST(TextFileTest, MemoryFileKeepsTheLinesWritten)
{
    TKX_TextFile file;
    file.OpenWriteMemory();
    file.WriteLine(QStringLiteral("[AddressItems]"));
    file.WriteLine(QStringLiteral("SearchString=Maler"));
    file.WriteLine();
    EXPECT_EQ(file.Close(), ioOk);
    EXPECT_EQ(file.Text(), QStringLiteral("[AddressItems]\r\nSearchString=Maler\r\n\r\n"));
}

TEST(TextFileTest, FunctionFileHandsOnEveryLineAndStopsWhenClosed)
{
    QStringList written;
    TKX_TextFile file;
    file.OpenWriteTo([&written](const QString &line) { written << line; });
    EXPECT_EQ(file.WriteLine(QStringLiteral("[NOTIZ1_0]")), ioOk);
    EXPECT_EQ(file.WriteLine(), ioOk);
    EXPECT_EQ(file.Close(), ioOk);
    EXPECT_EQ(file.WriteLine(QStringLiteral("late")), ioNotOpen);
    // The function gets lines without CR LF, an empty string for the bare WriteLine, and nothing
    // of the line written after Close.
    EXPECT_EQ(written, (QStringList{QStringLiteral("[NOTIZ1_0]"), QString()}));
    EXPECT_TRUE(file.Text().isEmpty());
}
