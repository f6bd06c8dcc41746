/*
 * Checks style groups in the style file, in memory and as painted swatches. Loading takes two
 * steps: the group list reads the captions, then each group reads its styles from the section
 * named by its caption, and saving is split the same way. The file tests work in a temporary
 * folder with a fixed clock and a prompt whose log shows what was reported. The list tests follow
 * serials, change reports and repaints, and the swatch tests probe single pixels.
 */
#include "document/plan/bar_document.h"
#include "document/styles/group_list.h"
#include "document/styles/style_list.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "document/support/fake_chart_host.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class StyleFileTest : public ::testing::Test
{
protected:
    QString FilePath() const { return m_dir.filePath(QStringLiteral("BRENT.STE")); }
    // ASSERT_TRUE returns only from this helper, so after a failed write the test is marked as
    // failed but its body runs on. It also requires the return type void.
    void WriteFile(const QStringList &lines) { ASSERT_TRUE(WriteTextFileLines(FilePath(), lines)); }
    // Each call reads the file again, so it shows what the last save left on disk.
    TKX_IniFile ReadFile() const { return TKX_IniFile(FilePath()); }

    QTemporaryDir m_dir;
    // Each scope is declared after the object it points to. Members are destroyed in reverse
    // order, so the scope ends while its prompt or clock still exists.
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope{&m_prompt};
    TKX_FixedClock m_clock{45000.5};
    TKX_ClockScope m_clockScope{&m_clock};
};

TEST_F(StyleFileTest, FileWithoutGroupsGivesTheStandardGroup)
{
    WriteFile({QStringLiteral("[STYLES]"), QStringLiteral("STYLESCOUNT=0")});
    TKX_GroupList groups;
    groups.Folder = m_dir.path();
    groups.LoadFromFile();
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.GetGroup(0)->Caption, QStringLiteral("000 Standard"));

    // A missing folder gives the same result as a file without groups. The count stays 1, so a
    // second load replaces the list and does not add to it.
    groups.Folder = m_dir.filePath(QStringLiteral("missing"));
    groups.LoadFromFile();
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.GetGroup(0)->Caption, QStringLiteral("000 Standard"));
}

TEST_F(StyleFileTest, CommonSectionIsReadByOneGroupAndRemovedOnSave)
{
    // Three groups are listed but only Rohbau has a section of its own. The styles of the common
    // section still have to find a group.
    WriteFile({QStringLiteral("[GROUPS]"), QStringLiteral("GROUPCOUNT=3"), QStringLiteral("CAPTION0=Rohbau"),
               QStringLiteral("CAPTION1=Ausbau"), QStringLiteral("CAPTION2=Technik"), QStringLiteral("[Rohbau]"),
               QStringLiteral("STYLESCOUNT=1"), QStringLiteral("CAPTION0=Beton"), QStringLiteral("SERIALNR0=100"),
               QStringLiteral("[STYLES]"), QStringLiteral("STYLESCOUNT=2"), QStringLiteral("CAPTION0=Alt A"),
               QStringLiteral("SERIALNR0=200"), QStringLiteral("CAPTION1=Alt B"), QStringLiteral("SERIALNR1=201")});
    TKX_GroupList groups;
    groups.Folder = m_dir.path();
    groups.LoadFromFile();
    ASSERT_EQ(groups.Count(), 3);
    // The order counts: Rohbau reads its own section, Ausbau as the first group without one takes
    // the common styles, and nothing is left for Technik.
    for (int i = 0; i < groups.Count(); ++i)
        groups.GetGroup(i)->LoadFromFile(m_dir.path());

    struct Expected {
        int group;
        QStringList captions;
    };
    const Expected table[] = {{0, {QStringLiteral("Beton")}},
                              {1, {QStringLiteral("Alt A"), QStringLiteral("Alt B")}},
                              {2, {}}};
    for (const Expected &e : table) {
        SCOPED_TRACE(e.group);
        const TKX_StyleList &group = *groups.GetGroup(e.group);
        QStringList captions;
        for (int i = 0; i < group.Count(); ++i)
            captions << group.GetStyle(i)->Caption;
        EXPECT_EQ(captions, e.captions);
    }

    // All groups save into the same file one after the other, so each save has to keep the
    // sections the others wrote.
    for (int i = 0; i < groups.Count(); ++i)
        ASSERT_TRUE(groups.GetGroup(i)->SaveToFile(m_dir.path()));
    const TKX_IniFile saved = ReadFile();
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("STYLES")));
    // Both common styles now belong to Ausbau, and the second keeps its serial 201.
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Ausbau"), QStringLiteral("STYLESCOUNT")), 2);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Ausbau"), QStringLiteral("SERIALNR1")), QStringLiteral("201"));
    // Saving an empty group writes no section at all, and no serial is written twice.
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("Technik")));
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Rohbau"), QStringLiteral("STYLESCOUNT")), 1);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("BRENT.~TE"))));
}

TEST_F(StyleFileTest, ColumnValuesArePaddedToElevenEntries)
{
    struct Case {
        const char *line; // the COLUMNVALUES0 line, nullptr for none
        QStringList values;
    };
    const QStringList empty11(11);
    // This is what the third case below must give before padding: the quotes around the value with
    // a blank are removed, and the semicolon at the end opens a third, empty entry.
    QStringList three = {QStringLiteral("Gewerk=Maurer"), QStringLiteral("Firma=Bau AG"), QString()};
    QStringList threePadded = three;
    while (threePadded.size() < 11)
        threePadded << QString();
    // Eleven is a minimum and not a limit, so a line with twelve values keeps them all.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("S%1=%1").arg(i);
    const Case table[] = {
        {nullptr, empty11},
        {"COLUMNVALUES0=", empty11},
        {"COLUMNVALUES0=Gewerk=Maurer;\"Firma=Bau AG\";", threePadded},
        {"COLUMNVALUES0=;;;;;;;;;", empty11},
        {"COLUMNVALUES0=S0=0;S1=1;S2=2;S3=3;S4=4;S5=5;S6=6;S7=7;S8=8;S9=9;S10=10;S11=11", twelve},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.line ? c.line : "no line");
        QStringList lines = {QStringLiteral("[G]"), QStringLiteral("STYLESCOUNT=1"), QStringLiteral("CAPTION0=A")};
        if (c.line)
            lines << QString::fromUtf8(c.line);
        TKX_IniFile ini;
        ini.LoadFromLines(lines);
        TKX_StyleList group;
        group.Caption = QStringLiteral("G");
        group.ReadFrom(ini);
        ASSERT_EQ(group.Count(), 1);
        EXPECT_EQ(group.GetStyle(0)->ColumnValues, c.values);
    }
}

TEST_F(StyleFileTest, StyleReadWithDefaultsAndWrittenBack)
{
    TKX_IniFile ini;
    // The count asks for two styles but no key ends in 0, so the first style is made of defaults
    // alone. The second has a serial with a decimal comma and a brush number out of range.
    ini.LoadFromLines({QStringLiteral("[G]"), QStringLiteral("STYLESCOUNT=2"), QStringLiteral("SERIALNR1=45001,25"),
                       QStringLiteral("COLOR1=255"), QStringLiteral("BRUSHSTYLE1=9"), QStringLiteral("MILESTONE1=1"),
                       QStringLiteral("FIXEDMILESTONE1=0"), QStringLiteral("PRIORITY1=3"),
                       QStringLiteral("CAPTION1=Meilenstein")});
    TKX_StyleList group;
    group.Caption = QStringLiteral("G");
    group.ReadFrom(ini);
    ASSERT_EQ(group.Count(), 2);
    const TKX_Style &first = *group.GetStyle(0);
    EXPECT_EQ(first.Caption, QStringLiteral("???"));
    EXPECT_EQ(first.SerialNr, 45000.5); // now
    EXPECT_EQ(first.BrushStyle(), bsSolid);
    const TKX_Style &second = *group.GetStyle(1);
    EXPECT_EQ(second.SerialNr, 45001.25);
    EXPECT_EQ(second.Color(), 255);
    EXPECT_EQ(second.BrushStyle(), bsSolid); // numbers outside 0-7
    EXPECT_TRUE(second.Milestone());
    EXPECT_FALSE(second.FixedMilestone());
    EXPECT_EQ(second.Priority, 3);

    // The sort indexes reverse the list order. WriteTo numbers the keys by sort index, so the
    // style at index 1 is written with the number 0.
    group.GetStyle(0)->SortIndex = 2;
    group.GetStyle(1)->SortIndex = 1;
    TKX_IniFile out;
    group.WriteTo(out);
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("CAPTION0")), QStringLiteral("Meilenstein"));
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("SERIALNR0")), QStringLiteral("45001,25"));
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("MILESTONE0")), QStringLiteral("1"));
    // Eleven empty values need ten semicolons between them. The style had no such line when it was
    // read, so the padding is written out.
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("COLUMNVALUES1")), QStringLiteral(";;;;;;;;;;"));
    // Reading the result back turns the sort order into the list order, and both serials survive,
    // including the one taken from the clock.
    TKX_StyleList again;
    again.Caption = QStringLiteral("G");
    again.ReadFrom(out);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.GetStyle(0)->SerialNr, 45001.25);
    EXPECT_EQ(again.GetStyle(1)->SerialNr, 45000.5);
}

TEST_F(StyleFileTest, SortIndexesOrderAsThreeDigitTexts)
{
    TKX_StyleList group;
    group.Caption = QStringLiteral("G");
    // Without padding the texts would sort as "10", "1000", "2". Filled up to three digits they
    // give 2, 10, 1000.
    const int sortIndexes[] = {1000, 2, 10};
    for (int i = 0; i < 3; ++i) {
        group.NewStyle(QStringLiteral("S%1").arg(sortIndexes[i]), 0, i + 1, 0, bsSolid, false, false, {});
        // Set after NewStyle, which gives the style a sort index of its own.
        group.GetStyle(i)->SortIndex = sortIndexes[i];
    }
    TKX_IniFile out;
    group.WriteTo(out);
    // "002" < "010" < "1000"
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("CAPTION0")), QStringLiteral("S2"));
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("CAPTION1")), QStringLiteral("S10"));
    EXPECT_EQ(out.ReadString(QStringLiteral("G"), QStringLiteral("CAPTION2")), QStringLiteral("S1000"));
}

TEST_F(StyleFileTest, GroupCaptionsThatCannotNameASectionAreRefused)
{
    TKX_GroupList groups;
    ASSERT_EQ(groups.AddGroup(QStringLiteral("Rohbau")), 0);
    // The first two match Rohbau once case and outer blanks are ignored. The next two are sections
    // the file itself uses. A bracket or a line break would break the section header, and an empty
    // caption names nothing.
    const QString refused[] = {QStringLiteral("rohbau"), QStringLiteral(" ROHBAU "), QStringLiteral("groups"),
                               QStringLiteral("Styles"), QStringLiteral("A]B"), QString(),
                               QStringLiteral("Zeile\r\nzwei")};
    for (const QString &caption : refused) {
        SCOPED_TRACE(caption.toStdString());
        // The log is emptied for each caption, so a size of 1 means exactly one message for this
        // one.
        m_prompt.ClearLog();
        EXPECT_EQ(groups.AddGroup(caption), -1);
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_TRUE(m_prompt.Log().front().text.contains(caption));
    }
    EXPECT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.AddGroup(QStringLiteral("Ausbau")), 1);
    // Looking up a caption respects case, while AddGroup ignores it when it looks for duplicates.
    EXPECT_EQ(groups.IndexOfCaption(QStringLiteral("Ausbau")), 1);
    EXPECT_EQ(groups.IndexOfCaption(QStringLiteral("ausbau")), -1);
}

TEST_F(StyleFileTest, GroupsRoundTripAndEraseTheirSections)
{
    TKX_GroupList groups;
    groups.Folder = m_dir.path();
    groups.AddGroup(QStringLiteral("Rohbau"));
    groups.AddGroup(QStringLiteral("Ausbau"));
    groups.GetGroup(1)->NewStyle(QStringLiteral("Putz"), 1, 7, 0, bsCross, false, false, {});
    // The group list saves only the captions. The styles of Ausbau reach the file through the save
    // of the group itself.
    ASSERT_TRUE(groups.SaveToFile());
    ASSERT_TRUE(groups.GetGroup(1)->SaveToFile(m_dir.path()));

    TKX_GroupList loaded;
    loaded.Folder = m_dir.path();
    loaded.LoadFromFile();
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetGroup(1)->Caption, QStringLiteral("Ausbau"));
    // Loading the list brought only the caption, so the group has to read its styles before they
    // can be counted.
    loaded.GetGroup(1)->LoadFromFile(m_dir.path());
    ASSERT_EQ(loaded.GetGroup(1)->Count(), 1);
    EXPECT_EQ(loaded.GetGroup(1)->GetStyle(0)->BrushStyle(), bsCross);

    // The section is found although the case differs, and the list of groups in the file stays.
    ASSERT_TRUE(loaded.EraseGroupSection(m_dir.path(), QStringLiteral("ausbau")));
    EXPECT_FALSE(ReadFile().SectionExists(QStringLiteral("Ausbau")));
    EXPECT_TRUE(ReadFile().SectionExists(QStringLiteral("GROUPS")));
}

TEST_F(StyleFileTest, FailedSaveReports)
{
    TKX_StyleList group;
    group.Caption = QStringLiteral("G");
    group.NewStyle({}, 0, 1, 0, bsSolid, false, false, {});
    // This folder is never created, so neither save can write its file.
    const QString folder = m_dir.filePath(QStringLiteral("fehlt"));
    EXPECT_FALSE(group.SaveToFile(folder));
    TKX_GroupList groups;
    groups.Folder = folder;
    groups.AddGroup(QStringLiteral("G"));
    EXPECT_FALSE(groups.SaveToFile());
    // One message for each failed save, the first from the group and the second from the group
    // list.
    ASSERT_EQ(m_prompt.Log().size(), 2u);
    EXPECT_TRUE(m_prompt.Log().front().text.startsWith(QStringLiteral("Kann nicht in Datei <")));
    EXPECT_EQ(group.Count(), 1);
}

TEST(StyleListTest, NewStyleNamesNumbersAndReports)
{
    // The document is declared before the group that points to it, so it outlives the group.
    TKX_BarDocument document;
    int reports = 0;
    document.OnStyleListChanged = [&reports](TKX_BarDocument *) { ++reports; };
    TKX_StyleList group(&document);
    group.DefaultColor = clTeal;
    group.NewStyle(QStringLiteral("Erster"), 1, 1, clRed, bsSolid, false, false, {});
    group.NewStyle({}, 1, 2, clRed, bsSolid, false, false, {});
    // The third style takes every fallback at once: no caption gives number and name from its
    // position, priority -4 is raised to 0, and colour -1 stands for DefaultColor.
    const int index = group.NewStyle({}, -4, 3, -1, bsVertical, true, false, QStringLiteral("A=1;B=2"));
    ASSERT_EQ(index, 2);
    const TKX_Style &style = *group.GetStyle(2);
    EXPECT_EQ(style.Caption, QStringLiteral("003 Stil 3"));
    EXPECT_EQ(group.GetStyle(1)->Caption, QStringLiteral("002 Stil 2"));
    EXPECT_EQ(style.Priority, 0);
    EXPECT_EQ(style.Color(), clTeal);
    EXPECT_EQ(style.SortIndex, 3);
    // NewStyle keeps the two presets as they are. Only reading from a file pads them to eleven.
    EXPECT_EQ(style.ColumnValues, (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")}));
    EXPECT_EQ(style.Group(), &group);
    EXPECT_EQ(reports, 3);

    // The style is still added, but the document is no longer told.
    group.EventsSuppressed = true;
    group.NewStyle({}, 0, 4, 0, bsSolid, false, false, {});
    EXPECT_EQ(reports, 3);
}

TEST(StyleListTest, UniqueSerialsFindAndDelete)
{
    TKX_BarDocument document;
    FakeChartHost chart;
    document.SetChart(&chart);
    int reports = 0;
    document.OnStyleListChanged = [&reports](TKX_BarDocument *) { ++reports; };
    TKX_StyleList group(&document);
    group.EventsSuppressed = true;
    group.NewStyle({}, 0, 10, 0, bsSolid, false, false, {});

    auto twin = std::make_unique<TKX_Style>();
    // Serial 10 is already taken. AddUnique gets the pointer by reference and takes the style over
    // only on success, so the same object can be tried again with serial 11.
    twin->SerialNr = 10;
    EXPECT_EQ(group.AddUnique(twin), -1);
    EXPECT_NE(twin, nullptr); // stays with the caller
    twin->SerialNr = 11;
    EXPECT_EQ(group.AddUnique(twin), 1);
    std::unique_ptr<TKX_Style> none;
    EXPECT_EQ(group.AddUnique(none), -1);

    EXPECT_EQ(group.FindBySerial(11), group.GetStyle(1));
    // A difference of 0.000005 already makes another serial, so the comparison allows less than
    // that.
    EXPECT_EQ(group.FindBySerial(11.000005), nullptr);

    const int changesBefore = document.ChangeCount();
    EXPECT_TRUE(group.DeleteStyle(10));
    // Nothing is left to delete here, yet this call also counts as a change and repaints the
    // chart. The reports arrive even though EventsSuppressed is set.
    EXPECT_FALSE(group.DeleteStyle(10));
    EXPECT_EQ(group.Count(), 1);
    EXPECT_EQ(reports, 2); // reported whether or not a style went
    EXPECT_EQ(chart.repaints >= 2, true);
    EXPECT_EQ(document.ChangeCount(), changesBefore + 2);

    const int repaints = chart.repaints;
    // Only the first call changes the colour. The second sets the same value and must not repaint.
    group.GetStyle(0)->SetColor(clRed);
    group.GetStyle(0)->SetColor(clRed);
    EXPECT_EQ(chart.repaints, repaints + 1);
    // The chart was declared after the document and is destroyed first, so the document has to let
    // go of it while both exist.
    document.SetChart(nullptr);
}

// Pixel probes of the style swatch in a 40 x 20 rectangle at (2, 2).
class StyleSwatchTest : public ::testing::Test
{
protected:
    // The image starts out green, so a pixel that is still green was never painted, while white is
    // the swatch's own background. The calls with an unknown serial and without a painter come
    // last, where anything they drew would spoil the picture.
    QImage Paint(bool milestone, bool fixed, TKX_BrushStyle brush = bsSolid)
    {
        TKX_StyleList group;
        group.NewStyle({}, 0, 5, clRed, brush, milestone, fixed, {});
        QImage image(44, 24, QImage::Format_RGB32);
        image.fill(Qt::green);
        QPainter painter(&image);
        group.PaintStyleSymbol(&painter, QRect(2, 2, 40, 20), 5);
        group.PaintStyleSymbol(&painter, QRect(2, 2, 40, 20), 6); // unknown serial: nothing
        group.PaintStyleSymbol(nullptr, QRect(2, 2, 40, 20), 5);
        return image;
    }
    static QRgb Red() { return qRgb(255, 0, 0); }
    static QRgb White() { return qRgb(255, 255, 255); }
};

TEST_F(StyleSwatchTest, BarStyleDrawsAnInsetRectangle)
{
    // The rectangle covers x 2 to 41 and y 2 to 21. The corner sums use right = 42 and bottom =
    // 22, so the bar ends at 42 - 8 - 1 = 33 and 22 - 3 - 1 = 18.
    const QImage image = Paint(false, false);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0)); // outside the rectangle
    EXPECT_EQ(image.pixel(2, 2), White());
    EXPECT_EQ(image.pixel(9, 12), White());
    EXPECT_EQ(image.pixel(10, 5), Red()); // top-left corner of the bar: left + 8, top + 3
    EXPECT_EQ(image.pixel(33, 18), Red()); // bottom-right: right - 8 - 1, bottom - 3 - 1
    EXPECT_EQ(image.pixel(34, 18), White());
    EXPECT_EQ(image.pixel(22, 12), Red());
}

TEST_F(StyleSwatchTest, MilestoneDrawsADiamondAndNoRectangle)
{
    // The centre is 2 + 40 / 2 = 22 and 2 + 20 / 2 = 12, and each corner lies 7 pixels from it.
    const QImage image = Paint(true, false);
    // Diamond: centre x 22, corners at y 5 and 19, sides at x 22 -/+ 7 on y 12.
    EXPECT_EQ(image.pixel(22, 5), Red());
    EXPECT_EQ(image.pixel(22, 19), Red());
    EXPECT_EQ(image.pixel(15, 12), Red());
    EXPECT_EQ(image.pixel(29, 12), Red());
    EXPECT_EQ(image.pixel(22, 12), Red());
    // Where a bar's corners would be, and beyond the side corners, the window shows.
    EXPECT_EQ(image.pixel(10, 5), White());
    EXPECT_EQ(image.pixel(33, 18), White());
    EXPECT_EQ(image.pixel(14, 12), White());
    EXPECT_EQ(image.pixel(30, 12), White());
    // This point is 5 left of and 5 above the centre. Together that is 10, more than 7, so it lies
    // outside the slanted side, where a square would still be red.
    EXPECT_EQ(image.pixel(17, 7), White());
}

TEST_F(StyleSwatchTest, FixedMilestoneHasABlackDotInItsDiamond)
{
    // The milestone flag is off here: the fixed flag alone brings the diamond, and the dot comes
    // on top of it.
    const QImage image = Paint(false, true);
    EXPECT_EQ(image.pixel(22, 12), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(22, 5), Red());
    EXPECT_EQ(image.pixel(15, 12), Red());
    EXPECT_EQ(image.pixel(10, 5), White());
}

TEST_F(StyleSwatchTest, PatternedBarLeavesWindowBetweenTheHatchLines)
{
    const QImage image = Paint(false, false, bsHorizontal);
    int red = 0;
    int white = 0;
    // Rows 6 to 17 leave out the bar's outline at y 5 and 18. Of these, 6, 10 and 14 are red and
    // the other nine are white. The cells count from the top of the image, not from the bar.
    for (int y = 6; y < 18; ++y) {
        red += image.pixel(20, y) == Red();
        white += image.pixel(20, y) == White();
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    // The hatch lines lie every 8 pixels (y 2 and 6 of each cell), the same at any resolution.
    for (int y = 6; y < 18; ++y)
        EXPECT_EQ(image.pixel(20, y), (y % 8 == 2 || y % 8 == 6) ? Red() : White()) << y;
}

TEST_F(StyleSwatchTest, ClearStyleDrawsOnlyTheOutline)
{
    // The outline keeps the style's colour, and inside it the background shows.
    const QImage image = Paint(false, false, bsClear);
    EXPECT_EQ(image.pixel(10, 5), Red());
    EXPECT_EQ(image.pixel(22, 12), White());
}

} // namespace
