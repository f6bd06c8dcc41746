/*
 * Checks the log of program starts, a text file StartInf.txt in a folder the caller names with a
 * closing slash. Each write puts two lines on top of the older ones and cuts the file to a hundred
 * lines; a folder that cannot be written makes the call return false. The warning text for such a
 * folder is checked by itself.
 */
#include "shell/start_log.h"

#include "common/unprivileged_scope.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a TDateTime: whole days since 30 December 1899 plus the part of the day gone by. Six
// o'clock adds 21600 / 86400.0 = 0.25; the divisor is a double because whole-number division would
// lose the time.
TDateTime At(int y, int m, int d, int hh, int nn, int ss)
{
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + (hh * 3600 + nn * 60 + ss) / 86400.0;
}

} // namespace

TEST(StartLogTest, AStartAddsTwoLinesWithTheSecondOnTop)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Day, month and time parts have one digit, so the expected lines also show the padding with
    // zeros.
    ASSERT_TRUE(start_log::WriteStartLines(folder, QStringLiteral("PC1"), QStringLiteral("anna"), At(2026, 3, 4, 5, 6, 7)));
    const auto lines = ReadTextFileLines(folder + QStringLiteral("StartInf.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{QStringLiteral("04.03.2026 05:06:07  PC1-anna [2]"),
                                   QStringLiteral("04.03.2026 05:06:07  PC1-anna [1]")}));
    // Read as raw text because the list of lines no longer shows which line break the file uses.
    EXPECT_TRUE(ReadTextFile(folder + QStringLiteral("StartInf.txt"))->contains(QStringLiteral("\r\n")));
}

TEST(StartLogTest, KeepsExactlyTheLastHundredLines)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QStringList old;
    // The log starts exactly full: 100 old lines and two new ones make 102, so alt 98 and alt 99
    // fall off the end and alt 97 becomes the last.
    for (int i = 0; i < 100; ++i)
        old << QStringLiteral("alt %1").arg(i);
    ASSERT_TRUE(WriteTextFileLines(folder + QStringLiteral("StartInf.txt"), old));
    ASSERT_TRUE(start_log::WriteStartLines(folder, QStringLiteral("PC"), QStringLiteral("u"), At(2026, 1, 1, 0, 0, 0)));
    const auto lines = ReadTextFileLines(folder + QStringLiteral("StartInf.txt"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 100);
    EXPECT_TRUE(lines->at(0).endsWith(QStringLiteral("[2]")));
    EXPECT_TRUE(lines->at(1).endsWith(QStringLiteral("[1]")));
    EXPECT_EQ(lines->at(2), QStringLiteral("alt 0"));
    EXPECT_EQ(lines->last(), QStringLiteral("alt 97"));
}

TEST(StartLogTest, FailsWhenTheFolderCannotBeWrittenOrListed)
{
    QTemporaryDir dir;
    EXPECT_FALSE(start_log::WriteStartLines(dir.path() + QStringLiteral("/fehlt/"), QStringLiteral("PC"),
                                            QStringLiteral("u"), 1.0));
    testsupport::UnprivilegedScope user({dir.path()});
    // Without the write bit no new file can be created in the folder, though it can still be
    // entered.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(start_log::WriteStartLines(dir.path() + QLatin1Char('/'), QStringLiteral("PC"), QStringLiteral("u"), 1.0));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/StartInf.txt")));
    // Given back so that the temporary directory can be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(StartLogTest, WarningNamesTheFolder)
{
    const QString text = start_log::ReadOnlyWarning(QStringLiteral("/opt/k/SysData/"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sie verfügen nicht über ausreichende Benutzerrechte im SysData "
                                               "Verzeichnis:\r\n</opt/k/SysData/>\r\n\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Bitte wenden Sie sich an Ihren Systemadministrator !")));
}
