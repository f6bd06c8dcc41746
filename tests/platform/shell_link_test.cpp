// Shell links: written links read back with their target and working folder, the fixed header
// of the format, and damaged bytes refused without reading past their end.
#include "platform/shell_link.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

TEST(ShellLink, RoundTripsTargetAndWorkingFolder)
{
    const std::vector<TKX_ShellLink> cases = {
        {QStringLiteral("/home/bau/Projekte"), QStringLiteral("/home/bau/Projekte")},
        {QStringLiteral("C:\\Projekte\\Baustelle Nord"), QStringLiteral("C:\\Projekte\\Baustelle Nord")},
        {QStringLiteral("/srv/Übergabe/Bäder"), QStringLiteral("/srv/Übergabe/Bäder")},
        {QStringLiteral("/daten/Журнал"), QStringLiteral("/daten")},
        {QString(), QString()},
    };
    for (const TKX_ShellLink &link : cases) {
        const std::optional<TKX_ShellLink> read = ReadShellLink(ShellLinkBytes(link));
        ASSERT_TRUE(read.has_value()) << link.TargetPath.toStdString();
        EXPECT_EQ(read->TargetPath, link.TargetPath);
        EXPECT_EQ(read->WorkingDir, link.WorkingDir);
    }
}

TEST(ShellLink, WritesTheFormatsHeader)
{
    const QByteArray bytes = ShellLinkBytes({QStringLiteral("C:\\A"), QStringLiteral("C:\\A")});
    ASSERT_GE(bytes.size(), 76);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), 0x4Cu);
    EXPECT_EQ(bytes.mid(4, 16).toHex(), QByteArray("0114020000000000c000000000000046"));
    // Link info, working folder and Unicode texts.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 20), 0x92u);
    // The target also as Windows text for readers that know no more.
    EXPECT_TRUE(bytes.contains(QByteArray("C:\\A\0", 5)));
}

TEST(ShellLink, RefusesOtherAndTruncatedBytes)
{
    EXPECT_FALSE(ReadShellLink(QByteArray()).has_value());
    EXPECT_FALSE(ReadShellLink(QByteArray(100, 'x')).has_value());
    const QByteArray whole = ShellLinkBytes({QStringLiteral("/home/bau/Projekte"), QStringLiteral("/home/bau/Projekte")});
    // Every cut before the working folder's end is refused; the trailing end block is optional.
    for (qsizetype size = 0; size < whole.size() - 4; ++size)
        EXPECT_FALSE(ReadShellLink(whole.left(size)).has_value()) << size;
    // An offset pointing outside the link info is refused.
    QByteArray bad = whole;
    qToLittleEndian<quint32>(0x7FFFFFF0u, bad.data() + 76 + 28);
    EXPECT_FALSE(ReadShellLink(bad).has_value());
}

TEST(ShellLink, SavesAndLoadsFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Projekte.lnk"));
    ASSERT_TRUE(SaveShellLink(file, {QStringLiteral("/p"), QStringLiteral("/p")}));
    const std::optional<TKX_ShellLink> read = LoadShellLink(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->WorkingDir, QStringLiteral("/p"));
    EXPECT_FALSE(LoadShellLink(dir.filePath(QStringLiteral("fehlt.lnk"))).has_value());
    QString error;
    EXPECT_FALSE(SaveShellLink(dir.filePath(QStringLiteral("gibtsnicht/x.lnk")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}
