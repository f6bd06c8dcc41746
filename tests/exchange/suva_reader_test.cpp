/*
 * Drives the SUVA export reader from single-line parsing up to whole files, writing small exports
 * into temporary folders that vanish when their test ends. The tests follow the reader's call
 * order: SetExportFile or LocateExportFile picks the file and fills Exists and FileSize, then
 * LoadItems turns lines into items and reports progress. Expected counts are worked out by hand
 * from the bytes written, so changing an input means recounting them.
 */
#include "exchange/suva_reader.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace
{

QStringList SuvaTexts(const TKX_SUVAImportItem &item)
{
    return QStringList(item.Texts.begin(), item.Texts.end());
}

QString SuvaWrite(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    // The file is flushed and closed when the local QFile goes out of scope, so the returned path
    // can be read at once. EXPECT is used because ASSERT needs a function returning void.
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(SuvaReaderTest, SplitsLinesIntoSevenTexts)
{
    // A text counts only once a semicolon ends it: without the last one, "7" is dropped and the
    // seventh text stays empty. Texts past the seventh are ignored, and blanks around a text are
    // kept.
    struct Case {
        const char *line;
        QStringList texts;
    } cases[] = {
        {"1;2;3;4;5;6;7;", {"1", "2", "3", "4", "5", "6", "7"}},
        {"1;2;3;4;5;6;7", {"1", "2", "3", "4", "5", "6", ""}},
        {"", {"", "", "", "", "", "", ""}},
        {"a;b;c;d;e;f;g;h;i;", {"a", "b", "c", "d", "e", "f", "g"}},
        {";;Absturz;", {"", "", "Absturz", "", "", "", ""}},
        {" Gerüst ; prüfen;", {" Gerüst ", " prüfen", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        TKX_SUVAImportItem item;
        // A leftover value shows that ParseLine also clears texts the new line doesn't reach.
        item.Texts[6] = QStringLiteral("alt");
        item.ParseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(SuvaTexts(item), c.texts) << c.line;
    }
}

TEST(SuvaReaderTest, ReadsTheExportLineByLine)
{
    QTemporaryDir dir;
    TKX_SUVAImportItemList list;
    // Windows-1252: "ü" is 0xFC.
    list.SetExportFile(SuvaWrite(dir, "massn.txt", "A1;Ger\xfc" "st;Pr\xfc" "fen;4;5;6;7;8;\r\n\r\nB2;x;\n"));
    ASSERT_TRUE(list.Exists);
    EXPECT_EQ(list.FileSize, 37);
    std::vector<int> progress;
    list.OnProgress = [&progress](int count) { progress.push_back(count); };
    list.LoadItems();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(SuvaTexts(*list.GetItem(0)), (QStringList{"A1", "Gerüst", "Prüfen", "4", "5", "6", "7"}));
    EXPECT_EQ(SuvaTexts(*list.GetItem(1)), (QStringList{"", "", "", "", "", "", ""}));
    EXPECT_EQ(SuvaTexts(*list.GetItem(2)), (QStringList{"B2", "x", "", "", "", "", ""}));
    // Progress is a running total of characters, semicolons included and line ends left out: 27,
    // then 0 for the blank line, then 5.
    EXPECT_EQ(progress, (std::vector<int>{27, 27, 32}));
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_FALSE(list.Busy);
}

TEST(SuvaReaderTest, CountsCharactersWhateverTheLineEnds)
{
    QTemporaryDir dir;
    for (const char *end : {"\r\n", "\n", "\r"}) {
        QByteArray bytes;
        for (int i = 0; i < 3; ++i)
            bytes += QByteArray("M;1234567;") + end;
        TKX_SUVAImportItemList list;
        list.SetExportFile(SuvaWrite(dir, "ends.txt", bytes));
        list.LoadItems();
        EXPECT_EQ(list.Count(), 3);
        // "M;1234567;" has 10 characters, so three lines give 30 for any line end.
        EXPECT_EQ(list.CharactersRead, 30);
    }
}

TEST(SuvaReaderTest, FindsTheExportThroughTheProgramSettings)
{
    QTemporaryDir dir;
    const QString path = SuvaWrite(dir, "export.txt", "1;2;\r\n");
    {
        QFile file(path);
        // Append keeps the 6 bytes already written, where WriteOnly alone would truncate them;
        // setFileTime needs an open file.
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC),
                                     QFileDevice::FileModificationTime));
    }
    TKX_IniFile settings;
    settings.LoadFromText(QStringLiteral("[Suva_IsPlan]\r\nKorvinaDat=%1\r\n").arg(path));
    TKX_SUVAImportItemList list;
    list.LocateExportFile(settings);
    EXPECT_TRUE(list.Exists);
    EXPECT_EQ(list.FileName, path);
    EXPECT_EQ(list.FileSize, 6);
    EXPECT_EQ(list.FileTime.toUTC(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));

    struct Case {
        const char *text;
    } missing[] = {{""}, {"[Suva_IsPlan]\r\nKorvinaDat=\r\n"}, {"[Suva_IsPlan]\r\nKorvinaDat=/nirgends/export.txt\r\n"}};
    // The same list has just found a file, so these cases also prove that a failed search resets
    // Exists and FileSize.
    for (const Case &c : missing) {
        settings.LoadFromText(QString::fromUtf8(c.text));
        list.LocateExportFile(settings);
        EXPECT_FALSE(list.Exists) << c.text;
        EXPECT_EQ(list.FileSize, 0);
        list.LoadItems();
        EXPECT_EQ(list.Count(), 0);
    }
    // A folder is no export.
    list.SetExportFile(dir.path());
    EXPECT_FALSE(list.Exists);
}

TEST(SuvaReaderTest, CancelStopsReading)
{
    QTemporaryDir dir;
    TKX_SUVAImportItemList list;
    list.SetExportFile(SuvaWrite(dir, "lang.txt", "a;\r\nb;\r\nc;\r\nd;\r\n"));
    list.OnProgress = [&list](int count) {
        // Lines hold 2 characters, so the total reaches 4 at the second one; its item is kept and
        // the third is not read.
        if (count >= 4)
            list.SetCancel(true);
    };
    list.LoadItems();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Busy);
    list.ClearItems();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SuvaReaderTest, ShippedSampleReads)
{
    TKX_SUVAImportItemList list;
    list.SetExportFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/suva-massnahmen-kita.txt"));
    ASSERT_TRUE(list.Exists);
    list.LoadItems();
    // The minimum keeps the loop below from passing on an empty list.
    ASSERT_GE(list.Count(), 20);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.GetItem(i)->Texts[0].isEmpty()) << i;
}

} // namespace
