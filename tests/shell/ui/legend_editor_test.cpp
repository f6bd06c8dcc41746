/*
 * Tests the legend editor against the bars it describes. The fixture paints the bars in two
 * colours and empties the legend, so the entries have to come from the editor's own refresh when a
 * plan is bound to it. Some tests open the dialog through the main window's action and check the
 * undo steps, others bind a dialog directly and drive its grid, layer list and header. Grid rows
 * change with the layer and the sorting, so entries are followed by their index in the document's
 * legend.
 */
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "document/plan/calendar_row.h"
#include "document/styles/legend_list.h"
#include "foundation/color_table.h"
#include "shell/ui/frm_legend.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QPushButton>
#include <QTableView>

namespace {

class LegendEditorTest : public PlanWindowFixture
{
protected:
    // Every bar of every layer red; the bar of row 2 of the working layer blue.
    static void PaintTwoLooks(TKX_BarDocument &document)
    {
        // Red goes on all bars first and blue on one bar after that, since the loop would paint
        // over it. The colours are set directly on the bars.
        for (const auto &layer : document.Layers())
            for (int i = 0; i < layer->Bars().Count(); ++i)
                layer->Bars().GetItem(i)->Color = clRed;
        document.Layers().GetItem(0)->GetRow(2)->GetMainBar()->Color = clBlue;
        // Empties the legend so that the entries found later can only come from the editor's
        // refresh.
        document.Legend().Clear();
    }
    QAction *LegendAction() const { return m_window->Actions().Action(QStringLiteral("acEditLegend")); }
    // The colours of the legend's entries of the working layer.
    static std::vector<TColor> WorkingLayerColours(const TKX_BarDocument &document)
    {
        std::vector<TColor> colours;
        // Legend entries carry the layer's number, not its place in the list, so the number is
        // looked up before comparing. The colours come back in the legend's order.
        const int working = document.Layers().GetItem(0)->LayerNum();
        for (int i = 0; i < document.Legend().Count(); ++i)
            if (document.Legend().GetItem(i)->Layer == working)
                colours.push_back(document.Legend().GetItem(i)->Color());
        return colours;
    }
};

} // namespace

TEST_F(LegendEditorTest, OpensFromTheMainWindowRefreshedFromTheBarsAndOkStoresTheTextAsOneUndoStep)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    PaintTwoLooks(document);
    ASSERT_TRUE(LegendAction()->isEnabled());
    // Taken after the painting, so the differences below count only what the editor does.
    const int steps = document.UndoPosition();
    OnNextDialog<TfrmLegende>([](TfrmLegende &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Legende"));
        EXPECT_EQ(dialog.LayerList()->currentIndex().row(), 0);
        QAbstractItemModel &grid = *dialog.Grid()->model();
        // Many bars share the red look but give one row, and the blue bar gives the second. Row 1
        // is therefore the blue look and column 1 its text.
        ASSERT_EQ(grid.rowCount(), 2) << "the working layer's bars show two looks";
        EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Legendentext"));
        EXPECT_TRUE(grid.setData(grid.index(1, 1), QStringLiteral("Bauherr")));
        SaveScreenshot(dialog, QStringLiteral("legend_editor"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    LegendAction()->trigger();
    EXPECT_EQ(WorkingLayerColours(document), (std::vector<TColor>{clRed, clBlue}));
    const TLegendItem *blue = nullptr;
    // Searching the whole legend by colour is enough, because only one bar in the plan is blue.
    for (int i = 0; i < document.Legend().Count(); ++i)
        if (document.Legend().GetItem(i)->Color() == clBlue)
            blue = document.Legend().GetItem(i);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->Text, QStringLiteral("Bauherr"));
    EXPECT_EQ(document.UndoPosition(), steps + 1) << "refresh and texts are one undo step";

    // The blue bar turns red: the next visit prunes the blue look; Cancel keeps the texts.
    document.Layers().GetItem(0)->GetRow(2)->GetMainBar()->Color = clRed;
    OnNextDialog<TfrmLegende>([](TfrmLegende &dialog) {
        QAbstractItemModel &grid = *dialog.Grid()->model();
        // No bar is blue any more, so only the red look is left and its row moves up to 0.
        EXPECT_EQ(grid.rowCount(), 1);
        EXPECT_TRUE(grid.setData(grid.index(0, 1), QStringLiteral("verworfen")));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    LegendAction()->trigger();
    // Cancel drops the typed text but not the refresh: the blue entry stays removed and the undo
    // position has gone up by one.
    EXPECT_EQ(WorkingLayerColours(document), (std::vector<TColor>{clRed}));
    for (int i = 0; i < document.Legend().Count(); ++i)
        EXPECT_NE(document.Legend().GetItem(i)->Text, QStringLiteral("verworfen"));
    EXPECT_EQ(document.UndoPosition(), steps + 2) << "the pruning is a step of its own";
    // Undo returns 0 on success. It takes back the legend step only; the bar painted red by hand
    // is not part of what is checked here.
    ASSERT_EQ(document.Undo(), 0);
    // The plan keeps every entry, with a text or without: undo brings back the pruned one beside
    // the red one.
    EXPECT_EQ(WorkingLayerColours(document), (std::vector<TColor>{clRed, clBlue}));
    // Two entries belong to the working layer, red without a text and blue with "Bauherr", and the
    // third lies outside it.
    ASSERT_EQ(document.Legend().Count(), 3);
    EXPECT_EQ(document.Legend().GetItem(0)->Text, QString());
    EXPECT_EQ(document.Legend().GetItem(1)->Text, QStringLiteral("Bauherr"));
}

TEST_F(LegendEditorTest, TakingTheActivityTextsShowsTheLastBarsCaptionAndClearingShowsTheStoredText)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    PaintTwoLooks(document);
    // A caption may have several lines, but the grid shows it on one: "A\r\nB" becomes "A, B".
    const QString blueCaption = document.Layers().GetItem(0)->GetRow(2)->GetMainBar()->GetCaption().replace(
        QStringLiteral("\r\n"), QStringLiteral(", "));
    TfrmLegende dialog(m_window.get());
    ASSERT_TRUE(dialog.SetPlanForm(&document));
    ASSERT_EQ(dialog.Grid()->model()->rowCount(), 2);
    // Row 1 is the blue look. EntryIndexAt turns the grid row into the index in the document's
    // legend, which RowText expects.
    const int blueIndex = dialog.EntryIndexAt(1);
    // Written straight into the plan after the dialog has loaded its rows, so clearing the box
    // must fetch the stored text again to show it.
    document.Legend().GetItem(blueIndex)->Text = QStringLiteral("gespeichert");
    // The first click ticks the box and shows the captions, the second clears it and brings the
    // stored text back.
    QTest::mouseClick(dialog.UseCaptionBox(), Qt::LeftButton);
    EXPECT_EQ(dialog.RowText(blueIndex), blueCaption);
    QTest::mouseClick(dialog.UseCaptionBox(), Qt::LeftButton);
    EXPECT_EQ(dialog.RowText(blueIndex), QStringLiteral("gespeichert"));
    EXPECT_FALSE(dialog.UseCaptionBox()->isChecked());
}

TEST_F(LegendEditorTest, WithoutAPlanTheDialogIsNotBound)
{
    TfrmLegende dialog;
    // The false return tells the caller that there is nothing to edit.
    EXPECT_FALSE(dialog.SetPlanForm(nullptr));
}

// The grid's text field holds 255 characters: a longer stored text is shown cut but goes back
// whole when the user leaves it alone; a text written under a layer left before OK is stored.
TEST_F(LegendEditorTest, OkKeepsALongStoredTextWholeAndStoresTheTextsOfEveryLayer)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    PaintTwoLooks(document);
    TfrmLegende dialog(m_window.get());
    ASSERT_TRUE(dialog.SetPlanForm(&document));
    const QString longText = QString(300, QLatin1Char('x'));
    const int first = dialog.EntryIndexAt(0);
    document.Legend().GetItem(first)->Text = longText;
    // The text was changed behind the dialog's back, so the plan is bound again to load it. Of the
    // 300 characters 255 are shown.
    ASSERT_TRUE(dialog.SetPlanForm(&document));
    EXPECT_EQ(dialog.RowText(first).size(), 255);

    QAbstractItemModel &layers = *dialog.LayerList()->model();
    ASSERT_GE(layers.rowCount(), 2) << "the other layers' bars are red too";
    dialog.LayerList()->setCurrentIndex(layers.index(1, 0));
    EXPECT_EQ(dialog.TitlePanel()->text(), layers.index(1, 0).data().toString());
    QAbstractItemModel &grid = *dialog.Grid()->model();
    ASSERT_EQ(grid.rowCount(), 1);
    // Row 0 now means an entry of the second layer, so its legend index is kept in a variable of
    // its own beside the first one.
    const int other = dialog.EntryIndexAt(0);
    ASSERT_TRUE(grid.setData(grid.index(0, 1), QStringLiteral("Soll")));
    // Leaves the layer before anything is stored. The dialog has to hold "Soll" although its row
    // is no longer in the grid.
    dialog.LayerList()->setCurrentIndex(layers.index(0, 0));
    EXPECT_TRUE(dialog.WriteBack());
    // The user did not touch this row, so the plan must still have all 300 characters and not the
    // 255 that were shown.
    EXPECT_EQ(document.Legend().GetItem(first)->Text, longText);
    EXPECT_EQ(document.Legend().GetItem(other)->Text, QStringLiteral("Soll"));
}

// A click on "Legendentext" orders the rows by text ignoring case, on "Symbol " by the look's
// "symbol;pattern;colour" text.
TEST_F(LegendEditorTest, AHeaderClickSortsTheRowsByTextOrByLook)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    PaintTwoLooks(document);
    TfrmLegende dialog(m_window.get());
    ASSERT_TRUE(dialog.SetPlanForm(&document));
    QAbstractItemModel &grid = *dialog.Grid()->model();
    ASSERT_EQ(grid.rowCount(), 2);
    // These indexes stay with their entries while the rows move, so they show which look is on top
    // after a sort.
    const int red = dialog.EntryIndexAt(0);
    const int blue = dialog.EntryIndexAt(1);
    ASSERT_EQ(document.Legend().GetItem(blue)->Color(), clBlue);
    // The red look gets "zement" and the blue one "Bauherr", so blue must come first by text as
    // well as by look.
    ASSERT_TRUE(grid.setData(grid.index(0, 1), QStringLiteral("zement")));
    ASSERT_TRUE(grid.setData(grid.index(1, 1), QStringLiteral("Bauherr")));
    QHeaderView &header = *dialog.Grid()->horizontalHeader();
    struct Case {
        int section;
        int firstEntry;
    };
    // Blue (16711680) sorts before red (255) as text.
    for (const Case c : {Case{1, blue}, Case{0, blue}}) {
        // Emits the header's signal directly, which stands for a click without working out a mouse
        // position.
        Q_EMIT header.sectionClicked(c.section);
        EXPECT_EQ(dialog.EntryIndexAt(0), c.firstEntry) << c.section;
    }
    // Blue is in row 0 after the loop, so row 1 is the red look. Its "zement" becomes "Aushub",
    // which sorts before "Bauherr", and the next click on the text column has to bring red to the
    // top.
    ASSERT_TRUE(grid.setData(grid.index(1, 1), QStringLiteral("Aushub")));
    Q_EMIT header.sectionClicked(1);
    EXPECT_EQ(dialog.EntryIndexAt(0), red);
    EXPECT_EQ(grid.index(0, 1).data().toString(), QStringLiteral("Aushub"));
}
