/*
 * Tests the legend of a plan: its entries, the list that holds them, their text form in the plan
 * file and the small swatch drawn for each. An entry is identified by colour, pattern and layer,
 * and the list uses these three to refuse duplicates, both when entries are added and when they
 * are read. An entry can also carry a time-space shape, given as a text of parts separated by
 * semicolons, from which its pen, brush and outline follow. Further tests tie entries to the bars
 * whose colour they show and check the font of the legend object.
 */
#include "document/styles/legend_list.h"
#include "document/styles/legend_object.h"
#include "document/styles/swatch_painter.h"
#include "foundation/color_table.h"
#include "foundation/text_codec.h"
#include "document/support/bar_test_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Returns the owning pointer so that a test can keep it in a variable, which AddItem needs: it
// takes the pointer by reference and empties it only on success.
std::unique_ptr<TLegendItem> Entry(TColor color, TKX_BrushStyle pattern, int layer, const QString &text)
{
    auto item = std::make_unique<TLegendItem>();
    item->SetColor(color);
    item->SetPattern(pattern);
    item->Layer = layer;
    item->Text = text;
    return item;
}

// Reads a section given as its lines (after "[Legende]").
void Read(TLegendList &list, const QStringList &lines)
{
    // ReadSection moves this index past the lines it has read; the end position is of no interest
    // here.
    int line = 0;
    list.ReadSection(lines, line);
}

TEST(LegendListTest, EqualEntriesAreNotAddedTwice)
{
    TLegendList list;
    auto a = Entry(clRed, bsCross, 1, QStringLiteral("Rohbau"));
    // Taken before AddItem, which moves the entry into the list and leaves the owning pointer
    // empty.
    TLegendItem *first = a.get();
    EXPECT_EQ(list.AddItem(a), 0);
    EXPECT_EQ(list.Current(), first);
    EXPECT_EQ(first->Owner(), &list);

    struct Case {
        TColor color;
        TKX_BrushStyle pattern;
        int layer;
        int index; // of AddItem
    };
    // The list grows from row to row, so the expected indexes count up from 1 and every new entry
    // is compared with all those before it.
    const Case table[] = {
        {clRed, bsCross, 1, -1}, // equal: refused
        {clRed, bsCross, 2, 1},  // another layer
        {clRed, bsSolid, 1, 2},  // another pattern
        {clBlue, bsCross, 1, 3}, // another colour
    };
    for (const Case &c : table) {
        // The text differs from "Rohbau", yet the first row is refused: the text plays no part in
        // the comparison.
        auto item = Entry(c.color, c.pattern, c.layer, QStringLiteral("x"));
        EXPECT_EQ(list.AddItem(item), c.index);
        // A refused entry stays with the caller, an accepted one belongs to the list.
        EXPECT_EQ(item == nullptr, c.index >= 0);
    }
    auto probe = Entry(clRed, bsCross, 1, {});
    // The probe is a separate object, so this finds entries by content and not by address.
    EXPECT_EQ(list.IndexOfItem(*probe), 0);
    // Three more entries have joined since the first, yet it is the current one after this lookup.
    EXPECT_EQ(list.Current(), first);
}

TEST(LegendListTest, SectionWritesEveryEntryNumberedByPlace)
{
    TLegendList list;
    list.UseBarnodeCaption = true;
    // Colours are stored as numbers with red in the lowest byte, so 255 is red, and clBlue is
    // written below as 16711680, or 255 * 65536.
    auto a = Entry(255, bsVertical, 0, QStringLiteral("Beton"));
    auto b = Entry(clBlue, bsSolid, 0, QString()); // no text yet: written all the same
    auto c = std::make_unique<TLegendItem>();
    c->Text = QStringLiteral("Strecke");
    c->Layer = 2;
    // The fourth part of the shape is its pen colour, which appears again below as
    // LegendePenColor2=255. The colour of the entry itself stays 0.
    ASSERT_TRUE(c->SetTSShape(QStringLiteral("RE;D;2;255;65280;0")));
    list.AddItem(a);
    list.AddItem(b);
    list.AddItem(c);

    QStringList lines;
    EXPECT_EQ(list.WriteSection(lines), 0);
    // An empty line comes before the heading and another closes the section. The order of the keys
    // matters on reading, as LegendeFarbe begins a new entry.
    const QStringList expected = {QString(),
                                  QStringLiteral("[Legende]"),
                                  QStringLiteral("UseBarnodeCaption=1"),
                                  QStringLiteral("LegendeFarbe0=255"),
                                  QStringLiteral("LegendeMuster0=3"),
                                  QStringLiteral("LegendeSymbol0="),
                                  QStringLiteral("LegendeText0=Beton"),
                                  QStringLiteral("LegendeLayer0=0"),
                                  QStringLiteral("LegendeTSShape0="),
                                  QStringLiteral("LegendePenColor0=0"),
                                  QStringLiteral("LegendeFarbe1=16711680"),
                                  QStringLiteral("LegendeMuster1=0"),
                                  QStringLiteral("LegendeSymbol1="),
                                  QStringLiteral("LegendeText1="),
                                  QStringLiteral("LegendeLayer1=0"),
                                  QStringLiteral("LegendeTSShape1="),
                                  QStringLiteral("LegendePenColor1=0"),
                                  QStringLiteral("LegendeFarbe2=0"),
                                  QStringLiteral("LegendeMuster2=0"),
                                  QStringLiteral("LegendeSymbol2="),
                                  QStringLiteral("LegendeText2=Strecke"),
                                  QStringLiteral("LegendeLayer2=2"),
                                  QStringLiteral("LegendeTSShape2=RE;D;2;255;65280;0"),
                                  QStringLiteral("LegendePenColor2=255"),
                                  QString()};
    EXPECT_EQ(lines, expected);
}

// Takes the section through a real file with other sections around it, so the text encoding and
// the position at which reading ends are checked too.
TEST(LegendListTest, SectionRoundTripsThroughAPlanFile)
{
    TLegendList list;
    // The euro sign is not part of Latin-1, so it shows whether the file keeps characters beyond
    // that set.
    auto a = Entry(clGreen, bsDiagCross, 1, QStringLiteral("Ausbau € Fenster"));
    a->SetPenColor(clRed);
    auto b = std::make_unique<TLegendItem>();
    b->Text = QStringLiteral("Linie");
    b->SetTSShape(QStringLiteral("LI;DO;1;16711680;0;1"));
    list.AddItem(a);
    list.AddItem(b);

    QStringList lines = {QStringLiteral("[Projektkopf]"), QStringLiteral("Titel=Test")};
    // Appends to the lines already there and leaves the heading before it untouched.
    list.WriteSection(lines);
    lines << QStringLiteral("[Grafik]");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.kvd"));
    ASSERT_TRUE(WriteTextFileLines(path, lines));
    const QStringList read = ReadTextFileLines(path).value();
    // ReadSection expects the first line behind the heading, hence the 1 added.
    int line = int(read.indexOf(QStringLiteral("[Legende]"))) + 1;

    TLegendList loaded;
    loaded.ReadSection(read, line);
    // After reading, the index is on the heading of the next section, so a caller can go on from
    // there.
    EXPECT_EQ(read.value(line), QStringLiteral("[Grafik]"));
    ASSERT_EQ(loaded.Count(), 2);
    const TLegendItem &la = *loaded.GetItem(0);
    EXPECT_EQ(la.Text, QStringLiteral("Ausbau € Fenster"));
    EXPECT_EQ(la.Color(), clGreen);
    EXPECT_EQ(la.Pattern(), bsDiagCross);
    EXPECT_EQ(la.Layer, 1);
    EXPECT_EQ(la.PenColor(), clRed);
    EXPECT_EQ(la.Kind(), lkColorPattern);
    const TLegendItem &lb = *loaded.GetItem(1);
    EXPECT_EQ(lb.Kind(), lkTimeSpace);
    EXPECT_EQ(lb.TSShape(), QStringLiteral("LI;DO;1;16711680;0;1"));
    EXPECT_EQ(lb.Pen().style(), Qt::DotLine);

    QStringList again;
    loaded.WriteSection(again);
    QStringList first;
    list.WriteSection(first);
    // Comparing the written texts covers every stored value, including those not checked one by
    // one above.
    EXPECT_EQ(again, first);
}

TEST(LegendListTest, ReadingMergesDropsAndToleratesBadValues)
{
    TLegendList list;
    list.UseBarnodeCaption = true;
    // The text with number 9 comes before any LegendeFarbe and has no entry to go to, so it is
    // ignored. Entry 1 counts as equal to entry 0 only if its key in lower case is recognised, as
    // its pattern would differ otherwise. The empty line ends the section, so LegendeFarbe4 is not
    // read. Entries 0, 2 and 3 remain.
    Read(list, {QStringLiteral("UseBarnodeCaption=0"), QStringLiteral("LegendeText9=ohne Eintrag"),
                QStringLiteral("LegendeFarbe0=255"), QStringLiteral("LegendeMuster0=3"),
                QStringLiteral("LegendeText0=Erster"), QStringLiteral("LegendeLayer0=1"),
                // equal colour, pattern and layer: dropped
                QStringLiteral("LegendeFarbe1=255"), QStringLiteral("legendemuster1=3"),
                QStringLiteral("LegendeText1=Zweiter"), QStringLiteral("LegendeLayer1=1"),
                // bad numbers
                QStringLiteral("LegendeFarbe2=rot"), QStringLiteral("LegendeMuster2=12"),
                QStringLiteral("LegendeLayer2=x"), QStringLiteral("LegendePenColor2=blau"),
                QStringLiteral("LegendeText2=a=b"), QStringLiteral("LegendeSymbol2=NIX"),
                QStringLiteral("LegendeFarbe3=1"), QStringLiteral("LegendeTSShape3=RE;S;1;x;0;0"), QString(),
                QStringLiteral("LegendeFarbe4=7")});
    EXPECT_FALSE(list.UseBarnodeCaption);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0)->Text, QStringLiteral("Erster"));
    // Index 1 holds the entry numbered 2 in the text, because the dropped one leaves no gap.
    const TLegendItem &bad = *list.GetItem(1);
    EXPECT_EQ(bad.Color(), 0);
    // A pattern number out of range falls back to bsSolid, just as unreadable numbers fall back to
    // 0 or black.
    EXPECT_EQ(bad.Pattern(), bsSolid);
    EXPECT_EQ(bad.Layer, 0);
    EXPECT_EQ(bad.PenColor(), clBlack);
    // Only the first equals sign separates key and value.
    EXPECT_EQ(bad.Text, QStringLiteral("a=b"));
    // No picture "SNIX": the entry stays one of colour and pattern.
    EXPECT_EQ(bad.Symbol(), QString());
    EXPECT_EQ(bad.Kind(), lkColorPattern);
    // A shape whose numbers cannot be read leaves the entry without shape.
    EXPECT_EQ(list.GetItem(2)->TSShape(), QString());
    EXPECT_EQ(list.GetItem(2)->Kind(), lkColorPattern);

    // Pairs of the text read and the flag expected. The list is reused, so each value meets the
    // state left by the one before: "1" switches the flag on, the empty text and "ja" leave it on,
    // and " 0" switches it off in spite of the space.
    const char *flags[][2] = {{"0", "0"}, {"1", "1"}, {"", "1"}, {"ja", "1"}, {" 0", "0"}};
    for (const auto &f : flags) {
        Read(list, {QStringLiteral("USEBARNODECAPTION=") + QLatin1String(f[0])});
        EXPECT_EQ(list.UseBarnodeCaption, f[1][0] == '1') << f[0];
    }
}

TEST(LegendItemTest, TimeSpaceShapeSetsPenAndBrushOnlyWithSixParts)
{
    TLegendItem item;
    // With five parts the text is accepted and the kind changes, but pen and brush are set only by
    // a sixth, so the pen keeps its defaults below.
    EXPECT_TRUE(item.SetTSShape(QStringLiteral("RE;D;2;255;65280")));
    EXPECT_EQ(item.Kind(), lkTimeSpace);
    EXPECT_EQ(item.ShapeParts().size(), 5);
    EXPECT_EQ(item.Pen().width(), 1);
    EXPECT_EQ(item.Pen().style(), Qt::SolidLine);
    EXPECT_EQ(item.PenColor(), clBlack);

    struct Case {
        const char *text;
        Qt::PenStyle style;
        int width;
    };
    // The second part picks the pen style and the third the width: 2 and 5 both give 3 pixels, 1
    // and 0 give 1. The order of the rows matters, because the last one takes over the style of
    // the row before it.
    const Case table[] = {{"RE;DDD;2;255;65280;0", Qt::DashDotDotLine, 3},
                          {"P1;DD;1;255;65280;0", Qt::DashDotLine, 1},
                          {"P2;C;5;255;65280;0", Qt::NoPen, 3},
                          {"LI;??;0;255;65280;0", Qt::NoPen, 1}}; // unknown style keeps the last
    for (const Case &c : table) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(item.SetTSShape(QLatin1String(c.text)));
        EXPECT_EQ(item.Pen().style(), c.style);
        EXPECT_EQ(item.Pen().width(), c.width);
        EXPECT_EQ(item.PenColor(), 255);
        // 65280 in the fifth part is 0x00FF00, the fill colour.
        EXPECT_EQ(item.Brush(), (TKX_Fill{0x00FF00, bsSolid}));
    }
    // An empty text removes the shape and turns the entry back into one of colour and pattern.
    item.SetTSShape(QString());
    EXPECT_EQ(item.Kind(), lkColorPattern);
}

TEST(LegendItemTest, ShapeOutlinesByKind)
{
    TLegendItem item;
    struct Case {
        const char *shape; // nullptr: colour and pattern
        QPolygon points;
    };
    // Closed outlines repeat their first point at the end. The two triangles are the halves of the
    // rectangle on either side of its diagonal, P1 above and P2 below. An unknown kind yields just
    // the starting point.
    const Case table[] = {
        {nullptr, QPolygon({{1, 0}, {1, 9}, {20, 9}, {20, 0}, {1, 0}})},
        {"LI;S;1;0;0;0", QPolygon({{1, 0}, {20, 9}})},
        {"RE;S;1;0;0;0", QPolygon({{1, 0}, {1, 9}, {20, 9}, {20, 0}, {1, 0}})},
        {"P1;S;1;0;0;0", QPolygon({{1, 0}, {20, 9}, {20, 0}, {1, 0}})},
        {"P2;S;1;0;0;0", QPolygon({{1, 0}, {1, 9}, {20, 9}, {1, 0}})},
        {"XX;S;1;0;0;0", QPolygon({{1, 0}})},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.shape ? c.shape : "colour");
        item.SetTSShape(c.shape ? QLatin1String(c.shape) : QString());
        // The arguments are top, left, bottom and right, so the corners run from (1, 0) to (20,
        // 9).
        item.BuildShapePoints(0, 1, 9, 20);
        EXPECT_EQ(item.ShapePoints(), c.points);
    }
    // An entry shown as a symbol has no outline, and the points built before have to be cleared.
    item.SetKind(lkSymbol);
    item.BuildShapePoints(0, 1, 9, 20);
    EXPECT_TRUE(item.ShapePoints().isEmpty());
}

TEST(LegendItemTest, SwatchShowsColourPatternAndShapes)
{
    TLegendItem item;
    item.SetColor(clRed);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // Swatch returns a reference to the image kept in the entry. The check after SetPenColor reads
    // through this same reference, so that setter must redraw the image at once.
    const QImage &swatch = item.Swatch();
    ASSERT_EQ(swatch.size(), QSize(28, 14));
    EXPECT_EQ(swatch.pixel(14, 7), red);
    EXPECT_EQ(swatch.pixel(0, 0), qRgb(0, 0, 0)); // the black outline
    EXPECT_EQ(swatch.pixel(27, 13), qRgb(0, 0, 0));
    item.SetPenColor(clBlue);
    EXPECT_EQ(swatch.pixel(27, 13), qRgb(0, 0, 255));

    item.SetPattern(bsClear);
    // A clear pattern leaves the inside white, whatever the colour of the entry.
    EXPECT_EQ(item.Swatch().pixel(14, 7), white);

    // A line from corner to corner, width 3 (inset by 2), no fill.
    ASSERT_TRUE(item.SetTSShape(QStringLiteral("LI;S;2;255;16711680;0")));
    // The swatch is 28 by 14 pixels, so an inset of 2 puts the ends of the line at (2, 2) and (25,
    // 11).
    EXPECT_EQ(item.Swatch().pixel(2, 2), red);
    EXPECT_EQ(item.Swatch().pixel(25, 11), red);
    // Beside the line near the upper right corner; blue here would mean that the line had been
    // filled as an area.
    EXPECT_EQ(item.Swatch().pixel(24, 3), white);
    // A triangle below its diagonal, filled blue.
    ASSERT_TRUE(item.SetTSShape(QStringLiteral("P2;S;1;255;16711680;0")));
    EXPECT_EQ(item.Swatch().pixel(4, 10), qRgb(0, 0, 255));
    EXPECT_EQ(item.Swatch().pixel(22, 3), white);

    // Kinds without a drawing of their own draw nothing.
    const QImage before = item.Swatch();
    item.SetKind(3);
    item.SetColor(clGreen);
    EXPECT_EQ(item.Swatch(), before);
}

// The fill spreads from the seed over connected pixels of the given colour and stops at any other.
TEST(LegendItemTest, FloodFillColoursTheBlackAreaAroundTheSeed)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    // Has the same colour as the square but no path of black pixels to it, so it must stay black.
    picture.setPixel(0, 0, qRgb(0, 0, 0)); // black, but not connected
    FloodFillArea(picture, QPoint(7, 7), Qt::black, TKX_Fill{clRed, bsSolid});
    // Two opposite corners of the square, which covers 4 to 11 in both directions, followed by a
    // white pixel just outside its left edge.
    EXPECT_EQ(picture.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(11, 11), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(3, 4), qRgb(255, 255, 255));
    // A seed on another colour fills nothing.
    FloodFillArea(picture, QPoint(1, 1), Qt::black, TKX_Fill{clBlue, bsSolid});
    EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 255));
}

class LegendBarTest : public BarFixture
{
};

// Colour, pattern and layer must all agree. Each step changes one of them and puts the previous
// one back, so every mismatch is tested alone.
TEST_F(LegendBarTest, EntryMatchesBarsOfItsColourPatternAndLayer)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 2);
    bar->Color = clRed;
    bar->BrushStyle = bsCross;
    TLegendItem item;
    item.SetColor(clRed);
    item.SetPattern(bsCross);
    item.Layer = Layer().LayerNum();
    EXPECT_TRUE(item.MatchesBar(*bar));
    item.Layer = Layer().LayerNum() + 1;
    EXPECT_FALSE(item.MatchesBar(*bar));
    item.Layer = Layer().LayerNum();
    item.SetPattern(bsSolid);
    EXPECT_FALSE(item.MatchesBar(*bar));
    item.SetPattern(bsCross);
    item.SetColor(clBlue);
    EXPECT_FALSE(item.MatchesBar(*bar));
}

// A legend entry stands for all bars of its colour, so it may take on a new colour only when the
// last of those bars has changed.
TEST_F(LegendBarTest, EntriesFollowABarColourOnceNoOtherBarShowsTheOldOne)
{
    TKX_BarNode *a = NewBar(Day(3, 4), 2);
    TKX_BarNode *b = NewBar(Day(3, 4), 2);
    a->SetColor(clRed);
    b->SetColor(clRed);
    auto entry = Entry(clRed, bsSolid, 0, QStringLiteral("Rohbau"));
    auto other = Entry(clGreen, bsSolid, 0, QStringLiteral("Ausbau"));
    m_document.Legend().AddItem(entry);
    m_document.Legend().AddItem(other);
    a->SetColor(clBlue);
    EXPECT_EQ(m_document.Legend().GetItem(0)->Color(), clRed); // b is still red
    // No red bar is left after this, so the red entry turns blue with it; the green entry was
    // never involved.
    b->SetColor(clBlue);
    EXPECT_EQ(m_document.Legend().GetItem(0)->Color(), clBlue);
    EXPECT_EQ(m_document.Legend().GetItem(1)->Color(), clGreen);
}

TEST(LegendObjectTest, FontFollowsItsText)
{
    TKX_LegendObject legend;
    // The text form lists name, size, colour and style, separated by semicolons, with the style
    // empty for a plain font.
    EXPECT_EQ(legend.FontText(), QStringLiteral("Arial;8;clBlack;"));
    EXPECT_EQ(legend.LineHeight, 15);
    EXPECT_EQ(legend.Scale, 1.0);
    legend.SetFontText(QStringLiteral("Courier;12;clRed;Fett"));
    EXPECT_EQ(legend.Font().Name, QStringLiteral("Courier"));
    EXPECT_EQ(legend.Font().Size, 12);
    EXPECT_TRUE(legend.Font().IsBold());
    // An empty text changes nothing, so the font set before stays.
    legend.SetFontText(QString());
    EXPECT_EQ(legend.Font().Name, QStringLiteral("Courier"));
    legend.PrintedLines().push_back(QPolygonF({QPointF(0, 0), QPointF(1, 1)}));
    // Drops the lines gathered for printing.
    legend.Clear();
    EXPECT_TRUE(legend.PrintedLines().empty());
}

} // namespace
