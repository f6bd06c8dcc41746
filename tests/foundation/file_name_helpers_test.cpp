/*
 * Covers helpers that derive file names from text, and the numbered name that also depends on what
 * a folder already holds.
 */
#include "foundation/file_name_helpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_support.h"

TEST(FileNameHelpers, BackupNameChangesTheExtensionsFirstCharacter)
{
    struct Case {
        const char *path;
        const char *backup;
    } cases[] = {
        {"PLAN.KVD", "PLAN.~VD"},
        {"C:\\Daten.alt\\Plan.kvd", "C:\\Daten.alt\\Plan.~vd"},
        {"/home/u/daten.alt/Plan.kvd", "/home/u/daten.alt/Plan.~vd"},
        {"C:\\Daten\\Plan", "C:\\Daten\\Plan.BAK"},
        {"Plan.tar.gz", "Plan.~ar.gz"},
        {"Plan.", "Plan.~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupFileName(QString::fromLatin1(c.path)), QString::fromLatin1(c.backup)) << c.path;
}

TEST(FileNameHelpers, ShortIdentNameKeepsLettersAndUnderscores)
{
    // Digits, blanks and hyphens are dropped before the cut to six characters, and so are
    // non-ASCII letters. If nothing remains, X keeps the name from being empty.
    EXPECT_EQ(ShortIdentName(QStringLiteral("12 Zivizav-Plan"), 6), QStringLiteral("Ziviza"));
    EXPECT_EQ(ShortIdentName(QStringLiteral("1234"), 6), QStringLiteral("X"));
    EXPECT_EQ(ShortIdentName(QString::fromUtf8("Größe_1a"), 6), QStringLiteral("Gre_a"));
    EXPECT_EQ(ShortIdentName(QStringLiteral("abc"), 0), QStringLiteral("X"));
}

TEST(FileNameHelpers, FirstFreeFileNameSkipsTakenNamesWhateverTheirCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(FirstFreeFileName(dir.path(), QStringLiteral("Neu"), QStringLiteral(".SET")),
              QStringLiteral("Neu1.SET"));
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("Neu1.SET"), "x"));
    // The lower-case file also blocks number 2, because both spellings would be one file where
    // case is ignored.
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("neu2.set"), "x"));
    EXPECT_EQ(FirstFreeFileName(dir.path(), QStringLiteral("Neu"), QStringLiteral(".SET")),
              QStringLiteral("Neu3.SET"));
    // The base is shortened as by ShortIdentName with a limit of 6 before the number is added.
    EXPECT_EQ(FirstFreeFileName(dir.path(), QStringLiteral("12 Zivizav-Plan"), QStringLiteral(".kvd")),
              QStringLiteral("Ziviza1.kvd"));
}

TEST(FileNameHelpers, TrimAndRemove)
{
    // Tabs and line ends count as blanks at both ends; the inner blank stays.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("  ")), QString());
    EXPECT_EQ(RemoveChar(u'.', QStringLiteral("1.234.5")), QStringLiteral("12345"));
}
