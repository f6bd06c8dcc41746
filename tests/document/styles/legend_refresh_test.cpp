/*
 * Checks how RefreshLegendFromBars brings the legend into line with the bars of the plan. Each
 * test clears the legend, gives the bars known looks, refreshes and compares the entries as short
 * texts. A refresh adds an entry for a look that is new in its layer, drops colour and symbol
 * entries that no bar of the layer accounts for, and returns whether the list changed. Kept
 * entries keep their text, and time-space entries stay whatever the bars show.
 */
#include "document/styles/legend_refresh.h"

#include "document/styles/legend_list.h"
#include "foundation/color_table.h"
#include "document/support/plan_commands_fixture.h"

namespace
{

class LegendRefreshTest : public commandtest::PlanCommandsTest
{
protected:
    // Every dated bar of the layer takes the colour and pattern.
    void PaintLayer(int layer, TColor color, TKX_BrushStyle pattern)
    {
        // With one look on all these bars a layer yields a single colour entry, so a further entry
        // comes from the bar a test changes afterwards.
        TKX_BarNodeItems &bars = Layer(layer).Bars();
        for (int i = 0; i < bars.Count(); ++i) {
            bars.GetItem(i)->Color = color;
            bars.GetItem(i)->BrushStyle = pattern;
        }
    }
    // The entries as "layer:colour:pattern:symbol", in list order.
    std::vector<std::string> Entries()
    {
        // A solid red entry without a symbol in layer 1 reads "1:255:0:". The trailing colon is
        // how the tests tell colour entries from symbol entries.
        std::vector<std::string> out;
        TLegendList &legend = Document().Legend();
        for (int i = 0; i < legend.Count(); ++i) {
            const TLegendItem &e = *legend.GetItem(i);
            out.push_back(QStringLiteral("%1:%2:%3:%4")
                              .arg(e.Layer)
                              .arg(e.Color())
                              .arg(int(e.Pattern()))
                              .arg(e.Symbol())
                              .toStdString());
        }
        return out;
    }
    // Entries carry the layer's number, not its index in the layer list, so expected texts have to
    // be built with this.
    int LayerNum(int layer) { return Layer(layer).LayerNum(); }
};

TEST_F(LegendRefreshTest, AddsOneEntryPerLookAndLayerAndPrunesLooksNoBarShows)
{
    TLegendList &legend = Document().Legend();
    legend.Clear();
    // Every layer's bars red; one bar of the working layer blue and crossed.
    std::vector<std::string> red;
    for (int layer = 0; layer < Document().Layers().Count(); ++layer) {
        PaintLayer(layer, clRed, bsSolid);
        // A layer without bars gets no entry, so none is expected for it.
        if (Layer(layer).Bars().Count() > 0)
            red.push_back(QStringLiteral("%1:%2:0:").arg(LayerNum(layer)).arg(clRed).toStdString());
    }
    // This has to stop the test before red[0] and red[1] are read, which would run past the end of
    // a shorter vector.
    ASSERT_GE(red.size(), 2u) << "the example has bars on two layers";
    MainBar(2)->Color = clBlue;
    MainBar(2)->BrushStyle = bsCross;
    const std::string red0 = red[0];
    const std::string blue0 =
        QStringLiteral("%1:%2:%3:").arg(LayerNum(0)).arg(clBlue).arg(int(bsCross)).toStdString();
    const std::string red1 = red[1];

    EXPECT_TRUE(RefreshLegendFromBars(legend, Document()));
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{red0, blue0, red1}))
        << "two looks in one layer give two entries; the same look in two layers one each";
    // The text is typed in after the first refresh. The next one still returns false, because a
    // changed text is not a changed look.
    legend.GetItem(0)->Text = QStringLiteral("Rohbau");
    EXPECT_FALSE(RefreshLegendFromBars(legend, Document())) << "nothing new, nothing gone";

    // The bar goes back to a look that already has an entry, so blue disappears and no second red
    // entry is added.
    MainBar(2)->Color = clRed;
    MainBar(2)->BrushStyle = bsSolid;
    EXPECT_TRUE(RefreshLegendFromBars(legend, Document()));
    EXPECT_EQ(Entries(), (std::vector<std::string>{red0, red1})) << "the recoloured look is pruned";
    EXPECT_EQ(legend.GetItem(0)->Text, QStringLiteral("Rohbau")) << "kept entries keep their text";
}

TEST_F(LegendRefreshTest, UndatedAndCoordinationBarsMakeNoColourEntryAndTimeSpaceEntriesStay)
{
    TLegendList &legend = Document().Legend();
    legend.Clear();
    for (int layer = 0; layer < Document().Layers().Count(); ++layer)
        PaintLayer(layer, clRed, bsSolid);
    // No other bar is lime, so a lime entry could only come from this bar.
    TKX_BarNode *odd = MainBar(3);
    odd->Color = clLime;
    for (const TKX_BarKind kind : {bkUndated, bkCoordination}) {
        SCOPED_TRACE(int(kind));
        odd->Kind = kind;
        RefreshLegendFromBars(legend, Document());
        for (const std::string &entry : Entries())
            EXPECT_EQ(entry.find(QString::number(clLime).toStdString()), std::string::npos) << entry;
    }
    // From here on the bar may bring a lime entry of its own, which is why the rest of the test
    // looks only for the shape's text.
    odd->Kind = bkStandard;
    auto shape = std::make_unique<TLegendItem>();
    shape->Layer = LayerNum(0);
    ASSERT_TRUE(shape->SetTSShape(QStringLiteral("RE;S;1;0;255;0")));
    shape->SetKind(lkTimeSpace);
    shape->Text = QStringLiteral("Baustraße");
    // AddItem returns the index of the new entry, and a negative result would mean that the shape
    // never got into the list.
    ASSERT_GE(legend.AddItem(shape), 0);
    RefreshLegendFromBars(legend, Document());
    bool kept = false;
    for (int i = 0; i < legend.Count(); ++i)
        kept = kept || legend.GetItem(i)->Text == QStringLiteral("Baustraße");
    EXPECT_TRUE(kept) << "no bar makes time-space entries, so none prunes them";
}

// Coordination symbols make entries of their own, drawn as the bars draw them: the shape
// outlined in (almost) black, filled with the symbol's colour, clear around it.
TEST_F(LegendRefreshTest, CoordinationSymbolsMakeEntriesWithTheirShapeInTheirColour)
{
    TLegendList &legend = Document().Legend();
    legend.Clear();
    for (int layer = 0; layer < Document().Layers().Count(); ++layer)
        PaintLayer(layer, clRed, bsSolid);
    // The text is a word and a colour number with red in the lowest byte: 65280 is 0x00FF00,
    // green, and 255 is red.
    MainBar(2)->StoreCoordinationText(QStringLiteral("KREIS;65280"));
    MainBar(3)->StoreCoordinationText(QStringLiteral("DREIECK;255"));
    MainBar(4)->StoreCoordinationText(QStringLiteral("NIX;255"));
    EXPECT_TRUE(RefreshLegendFromBars(legend, Document()));
    std::vector<std::string> symbols;
    for (const std::string &entry : Entries())
        if (entry.back() != ':')
            symbols.push_back(entry);
    const QString layer = QString::number(LayerNum(0));
    // The symbols come in the order of their bars, and their pattern is 0, solid.
    EXPECT_EQ(symbols, (std::vector<std::string>{(layer + QStringLiteral(":65280:0:KREIS")).toStdString(),
                                                 (layer + QStringLiteral(":255:0:DREIECK")).toStdString()}))
        << "a word that names no shape has no picture";
    // The value 0 is free to mean clear, because qRgb sets the alpha to 255 and so never gives 0.
    struct Pixel {
        const char *symbol;
        QPoint at;
        QRgb rgb; // 0: clear
    };
    // Each shape is probed inside, in a corner it leaves free and on its outline.
    const Pixel pixels[] = {
        {"KREIS", {6, 6}, qRgb(0, 255, 0)},  {"KREIS", {0, 0}, 0},   {"KREIS", {0, 6}, qRgb(1, 1, 1)},
        {"DREIECK", {6, 9}, qRgb(255, 0, 0)}, {"DREIECK", {1, 1}, 0}, {"DREIECK", {0, 13}, qRgb(1, 1, 1)},
    };
    for (const Pixel &p : pixels) {
        SCOPED_TRACE(std::string(p.symbol) + " " + std::to_string(p.at.x()) + "," + std::to_string(p.at.y()));
        const TLegendItem *entry = nullptr;
        for (int i = 0; i < legend.Count(); ++i)
            if (legend.GetItem(i)->Symbol() == QLatin1String(p.symbol))
                entry = legend.GetItem(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(int(entry->Kind()), int(lkSymbol));
        const QRgb pixel = entry->Swatch().pixel(p.at);
        // For a clear pixel only the alpha counts, whatever colour is stored beneath it.
        if (p.rgb == 0)
            EXPECT_EQ(qAlpha(pixel), 0);
        else
            EXPECT_EQ(pixel, p.rgb);
    }
    // The entries go with the symbols.
    MainBar(2)->StoreCoordinationText(QString());
    // MainBar(4) still has its word NIX, but that makes no symbol entry, so none may be left after
    // the refresh.
    MainBar(3)->StoreCoordinationText(QString());
    EXPECT_TRUE(RefreshLegendFromBars(legend, Document()));
    for (const std::string &entry : Entries())
        EXPECT_EQ(entry.back(), ':') << entry;
}

TEST_F(LegendRefreshTest, EntriesOfLayersThatAreGoneArePruned)
{
    TLegendList &legend = Document().Legend();
    legend.Clear();
    PaintLayer(0, clRed, bsSolid);
    auto stray = std::make_unique<TLegendItem>();
    // The stray has the same look as the bars of layer 0, so only its layer number can be the
    // reason for dropping it.
    stray->SetColor(clRed);
    stray->Layer = 4711;
    ASSERT_GE(legend.AddItem(stray), 0);
    RefreshLegendFromBars(legend, Document());
    // rfind from position 0 matches only at the start, so 4711 inside a colour number would not
    // count.
    for (const std::string &entry : Entries())
        EXPECT_NE(entry.rfind("4711:", 0), 0u) << entry;
}

} // namespace
