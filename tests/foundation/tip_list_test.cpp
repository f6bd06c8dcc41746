/*
 * Writes small tip files into a temporary folder, loads them with TKX_TipList and checks the tips,
 * the returned index and what is written back. In such a file the first line is a heading, the
 * second the index of the next tip, and the tips follow, one to a line. Load has to come before
 * the items are asked for, and NextIndex reaches the file when the list is destroyed.
 */
#include "foundation/tip_list.h"

#include "common/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class TipListTest : public ::testing::Test
{
protected:
    // The name is the same on every call, so a second call in one test replaces the file of the
    // first.
    QString Write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("korvina3.tip"));
        EXPECT_TRUE(testsupport::writeFileBytes(path, bytes));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TipListTest, ReadsTitlesLinesAndTheNextIndex)
{
    // The file holds a backslash and a letter, not a tab: the title stands between two \t marks,
    // and \c begins a new line of the text.
    const QString path = Write("Tipps\r\n1\r\n\\tNeu\\tText\\cZweite Zeile\r\nabc\r\nOhne Titel\r\n");
    TKX_TipList tips(path);
    EXPECT_EQ(tips.Load(), 1);
    ASSERT_EQ(tips.Count(), 2); // "abc" is too short for a tip
    EXPECT_EQ(tips.GetItem(0)->Title, QStringLiteral("Neu"));
    EXPECT_EQ(tips.GetItem(0)->Lines, (QStringList{QStringLiteral("Text"), QStringLiteral("Zweite Zeile")}));
    EXPECT_EQ(tips.GetItem(1)->Title, QString());
    EXPECT_EQ(tips.GetItem(1)->Lines, QStringList{QStringLiteral("Ohne Titel")});
    // Counted among the tips kept, so the skipped "abc" leaves no gap.
    EXPECT_EQ(tips.GetItem(1)->Index, 1);
    EXPECT_EQ(tips.GetItem(2), nullptr);
}

TEST_F(TipListTest, FilesWithoutTips)
{
    // A negative index, a valid index without any tips and an index that is no number all come out
    // as -1.
    const struct {
        QByteArray bytes;
        int next;
    } cases[] = {
        {"Tipps\r\n-1\r\nEin Tipp\r\n", -1},
        {"Tipps\r\n2\r\n", -1},
        {"Tipps\r\nzwei\r\nEin Tipp\r\n", -1},
    };
    for (const auto &c : cases) {
        TKX_TipList tips(Write(c.bytes));
        EXPECT_EQ(tips.Load(), c.next) << c.bytes.constData();
    }
    TKX_TipList missing(m_dir.filePath(QStringLiteral("fehlt.tip")));
    EXPECT_EQ(missing.Load(), -1);
    EXPECT_EQ(missing.Count(), 0);
}

TEST_F(TipListTest, NextIndexIsWrittenBackToLineOne)
{
    const QString path = Write("Tipps\r\n0\r\nErster Tipp\r\nZweiter Tipp\r\n");
    {
        // The inner block ends the list's life, and with it writes the index, before the bytes are
        // compared.
        TKX_TipList tips(path);
        ASSERT_EQ(tips.Load(), 0);
        // One past the last of the two tips, yet written as it stands and not brought back to 0.
        tips.NextIndex = 2;
    }
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray("Tipps\r\n2\r\nErster Tipp\r\nZweiter Tipp\r\n"));
}

TEST_F(TipListTest, TheShippedTipsShowAtStartEachWithTitleAndText)
{
    // A copy: the list writes its next index back to the file it read.
    const QByteArray shipped = testsupport::readFileBytes(testsupport::programDataDir() + "/SysData/korvina3.tip");
    // An empty result would mean that the shipped tips were not found, and the checks below would
    // then say nothing about them.
    ASSERT_FALSE(shipped.isEmpty());
    TKX_TipList tips(Write(shipped));
    EXPECT_EQ(tips.Load(), 0);
    EXPECT_GE(tips.Count(), 10);
    EXPECT_LE(tips.Count(), 15);
    for (int i = 0; i < tips.Count(); ++i) {
        const TKX_TipItem *tip = tips.GetItem(i);
        EXPECT_FALSE(tip->Title.isEmpty()) << i;
        EXPECT_FALSE(tip->Lines.isEmpty()) << i;
        for (const QString &line : tip->Lines) {
            EXPECT_FALSE(line.trimmed().isEmpty()) << i;
            EXPECT_FALSE(line.contains(QLatin1Char('\\'))) << "a marker left in the text: " << line.toStdString();
        }
    }
    EXPECT_EQ(tips.GetItem(0)->Title, QStringLiteral("Rückgängig und Wiederherstellen")) << "read as Windows-1252";
}
