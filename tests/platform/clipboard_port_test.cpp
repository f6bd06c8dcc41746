/*
 * Checks how a file path is packed into bytes for the clipboard, and two clipboards that carry it:
 * one in memory and the system's own. Packing and unpacking must give the same path back, while
 * damaged data gives no path at all.
 */
#include "platform/clipboard_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

TEST(ClipboardPort, FilerEncodingOfShortAndLongPaths)
{
    const QString shortPath = QStringLiteral("/tmp/0$$$.clp");
    const QByteArray shortData = TKX_ClipboardPort::EncodeString(shortPath);
    // A type byte, then the length in one byte: 0x0d = 13 characters.
    EXPECT_EQ(shortData, QByteArray("\x06\x0d/tmp/0$$$.clp"));
    EXPECT_EQ(TKX_ClipboardPort::DecodeString(shortData), shortPath);

    const QString longPath = QStringLiteral("/daten/") + QString(300, QLatin1Char('a')) + QString::fromUtf8("/Bürobau.clp");
    const QByteArray longData = TKX_ClipboardPort::EncodeString(longPath);
    // Too long for one length byte, so another type byte and a length of four bytes, lowest first,
    // stand in front: 5 bytes in all.
    ASSERT_EQ(longData.size(), 5 + longPath.size());
    EXPECT_EQ(longData.left(5), QByteArray("\x0c\x3f\x01\x00\x00", 5)); // 319 = 0x013f
    // 5 bytes of header, 307 characters up to the last slash, then the slash and the B. One byte
    // per character, where UTF-8 would take two for this one.
    EXPECT_EQ(quint8(longData.at(5 + 307 + 2)), 0xFC); // "ü" in the code page
    EXPECT_EQ(TKX_ClipboardPort::DecodeString(longData), longPath);
    // 255 is the longest text whose length fits in a single byte.
    EXPECT_EQ(TKX_ClipboardPort::DecodeString(TKX_ClipboardPort::EncodeString(QString(255, QLatin1Char('x'))))->size(), 255);
}

TEST(ClipboardPort, DamagedDataReadsAsNothing)
{
    // The sizes are given where the data holds zero bytes, and the literals are split so that the
    // letters after a hex escape aren't read as part of it.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x06"),
        QByteArray("\x06\x05" "abc"),                 // shorter than its length
        QByteArray("\x0c\xff\xff\xff\x7f" "abc", 8),  // a huge length
        QByteArray("\x0c\x01\x00", 3),                // length cut off
        QByteArray("\x07\x01x"),                      // another type
    };
    for (const QByteArray &data : cases)
        EXPECT_FALSE(TKX_ClipboardPort::DecodeString(data)) << data.toHex().constData();
}

TEST(ClipboardPort, MemoryClipboardAndTheClipboardInForce)
{
    TKX_MemoryClipboard memory;
    EXPECT_FALSE(memory.BarFilePath());
    {
        // Puts the memory clipboard in force until the block ends; the path stays in it
        // afterwards.
        TKX_ClipboardScope scope(&memory);
        EXPECT_TRUE(CurrentClipboard().SetBarFilePath(QStringLiteral("/tmp/1$$$.clp")));
    }
    EXPECT_EQ(memory.BarFilePath(), QStringLiteral("/tmp/1$$$.clp"));
    // A refused write reports false and leaves the earlier path in place.
    memory.Refuse = true;
    EXPECT_FALSE(memory.SetBarFilePath(QStringLiteral("/tmp/2$$$.clp")));
    EXPECT_EQ(memory.BarFilePath(), QStringLiteral("/tmp/1$$$.clp"));
    memory.Clear();
    EXPECT_FALSE(memory.BarFilePath());
}

TEST(ClipboardPort, SystemClipboardCarriesThePathInThePrivateFormatOnly)
{
    TKX_SystemClipboard system;
    ASSERT_TRUE(system.SetBarFilePath(QStringLiteral("/tmp/3$$$.clp")));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{TKX_ClipboardPort::MimeType()});
    EXPECT_EQ(system.BarFilePath(), QStringLiteral("/tmp/3$$$.clp"));
    // New clipboard content replaces the private format, so no path is found any more, though text
    // is there.
    QGuiApplication::clipboard()->setText(QStringLiteral("etwas anderes"));
    EXPECT_FALSE(system.BarFilePath());
}
