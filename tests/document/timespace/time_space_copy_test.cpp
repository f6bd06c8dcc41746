// A bar copied from another takes the other's way (its time-space item), and the copy the bar
// dialog keeps of the plan takes the items too, so that Cancel gives them back as they were.
#include "document/support/plan_commands_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node_segment.h"
#include "document/commands/bar_edit_commands.h"
#include "document/commands/drag_commands.h"
#include "document/commands/time_space_edit_commands.h"
#include "document/timespace/time_space_list.h"
#include "document/undo/bar_snapshot.h"
#include "foundation/number_format.h"

#include <gtest/gtest.h>

using commandtest::PlanCommandsTest;

namespace
{

// What an item shows and writes, as one comparable value.
struct TsCopyLook {
    double WayStart, WayEnd, Way;
    int Direction, Shape, PenStyle, PenWidth, TextType;
    bool TextVisible;
    QString Text, FontText;
    bool operator==(const TsCopyLook &) const = default;
};

TsCopyLook LookOf(const TKX_TimeSpaceItem &item)
{
    return {item.WayStart(), item.WayEnd(), item.Way(),     item.Direction(), item.Shape(),   item.PenStyle,
            item.PenWidth,   item.TextType(), item.TextVisible(), item.Text(), item.FontText()};
}

class TimeSpaceCopyTest : public PlanCommandsTest
{
protected:
    TimeSpaceCopyTest() : PlanCommandsTest("zeitwege-ortsumgehung.kvd") {}

    TKX_TimeSpaceList &Items() { return Document().TimeSpaceItems(); }
    TKX_TimeSpaceItem &ItemOf(int row) { return *Items().ItemOfBar(MainBar(row)); }

    // The drainage (row 6) given an own look: against the chainage from km 5,6 to 0,8, a closed
    // area, dotted, an own caption that is hidden, a red font.
    TKX_TimeSpaceItem &DressDrainage()
    {
        TKX_TimeSpaceItem &item = ItemOf(6);
        item.FixingMode = wfNone;
        item.SetWayStart(5.6);
        item.SetWayEnd(0.8);
        item.SetWayLength(-4.8);
        item.SetShape(tssClosedUpperRight);
        item.PenStyle = 2;
        item.PenWidth = 4;
        item.SetText(QStringLiteral("Mulden Nord"));
        item.SetTextVisible(false);
        item.SetFontText(QStringLiteral("Arial;9;clRed;Fett"));
        // Announced as one edit: the undo steps after it start from this plan.
        Document().DocumentChanged();
        return item;
    }

    std::vector<const TKX_TimeSpaceItem *> Order()
    {
        std::vector<const TKX_TimeSpaceItem *> order;
        for (int i = 0; i < Items().Count(); ++i)
            order.push_back(Items().GetItem(i));
        return order;
    }

    int ShadowCount()
    {
        int count = 0;
        for (int i = 0; i < Items().Count(); ++i)
            count += Items().GetItem(i)->Shadow;
        return count;
    }

    // The plan read from saved bytes; the first line where writing it again differs from them
    // goes to difference.
    std::unique_ptr<planconsistency::PlanWithHeader> ReadBack(const QByteArray &saved, std::string &difference)
    {
        auto read = std::make_unique<planconsistency::PlanWithHeader>(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        read->document.ComputerName = Document().ComputerName;
        TKX_PlanFileReader(read->document).ReadPlanBytes(saved);
        difference = FirstDifference(
            TKX_PlanFileWriter(read->document).WritePlanBytes(QString::fromLatin1(kPlanType), false), saved);
        return read;
    }

    TKX_BarSnapshot m_snapshot;
};

const TsCopyLook kTsDressedDrainage{5.6, 0.8, 4.8, -1, tssClosedUpperRight, 2, 4, 1, false,
                                    QStringLiteral("Mulden Nord"), QStringLiteral("Arial;9;clRed;Fett")};

// A bar dragged into a row of another layer leaves a copy there that runs over the same way in
// the same look; the copy's item is the last drawn. The drag is one undo step, and the saved
// plan reads back with both items as they were.
TEST_F(TimeSpaceCopyTest, ABarCopiedToAnotherLayerRunsOverTheSameWay)
{
    TKX_TimeSpaceItem &drainage = DressDrainage();
    ASSERT_EQ(LookOf(drainage), kTsDressedDrainage);
    const int layer = Document().Layers().AddLayer(
        {.Caption = QStringLiteral("Variante"), .Color = TColor(0xE0FFE0), .Category = latWorkingLayer});
    const int count = Items().Count();
    plan_commands::BarTarget target;
    target.Row = 14;
    target.CopyToLayer = Document().Layers().GetItem(layer);
    ASSERT_NE(RowObject(14), nullptr);
    ASSERT_FALSE(RowObject(14)->HasBars());
    ExpectOneUndoStep([&] { return plan_commands::MoveBar(Document(), *MainBar(6), target); });

    TKX_BarNode *copy = MainBar(14, layer);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, MainBar(14));
    ASSERT_EQ(Items().Count(), count + 1);
    const TKX_TimeSpaceItem *copied = Items().ItemOfBar(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied, Items().GetItem(count));
    EXPECT_EQ(LookOf(*copied), kTsDressedDrainage);
    // The dates as the plan file keeps them (undo and redo read it back).
    EXPECT_NEAR(copied->StartDate(), copy->StartDate, 1e-9);
    EXPECT_NEAR(copied->EndDate(), copy->EndDate, 1e-9);
    EXPECT_EQ(copied->Performance(), ItemOf(14).Performance());
    EXPECT_FALSE(copied->Shadow);

    // Saved and read again: the same plan, the copy's item with its bar.
    const QByteArray saved = Saved();
    std::string difference;
    const auto read = ReadBack(saved, difference);
    EXPECT_EQ(difference, "");
    const TKX_BarNode *readCopy = read->document.Layers().GetItem(layer)->GetRow(14)->GetMainBar();
    const TKX_TimeSpaceItem *readItem = read->document.TimeSpaceItems().ItemOfBar(readCopy);
    ASSERT_NE(readItem, nullptr);
    EXPECT_EQ(LookOf(*readItem), kTsDressedDrainage);
}

// A bar that already has an item (as every new bar of a shown diagram gets one) takes the
// source's values into it, where it stands in the drawing order: no second item of the bar.
TEST_F(TimeSpaceCopyTest, ACopyTakesTheValuesIntoTheItemItHas)
{
    DressDrainage();
    TKX_BarNode *target = MainBar(2);
    TKX_TimeSpaceItem *own = Items().ItemOfBar(target);
    const std::vector<const TKX_TimeSpaceItem *> order = Order();
    target->AssignFrom(*MainBar(6), false);
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Items().ItemOfBar(target), own);
    EXPECT_EQ(LookOf(*own), kTsDressedDrainage);
    // The item knows its bar by the serial the copy gave it: the next layout keeps it.
    Items().DropOrphans();
    EXPECT_EQ(Order(), order);
}

// The copy the bar dialog keeps holds a shadow item for every bar: not found for the bar, not
// written. Cancel puts the edited items back exactly, in their places; the shadow items go
// with the session.
TEST_F(TimeSpaceCopyTest, CancelOfTheBarDialogPutsTheItemsBackExactly)
{
    TKX_TimeSpaceItem &drainage = DressDrainage();
    const QByteArray before = Saved();
    const std::vector<const TKX_TimeSpaceItem *> order = Order();
    int bars = 0;
    for (const auto &layer : Document().Layers())
        bars += layer->Bars().Count();
    const int steps = Document().UndoPosition();
    {
        TKX_BarEditSession session(Document(), m_snapshot);
        EXPECT_EQ(ShadowCount(), bars);
        EXPECT_EQ(Items().ItemOfBar(MainBar(6)), &drainage);
        EXPECT_EQ(Saved(), before);
        using plan_commands::TKX_TimeSpaceField;
        const std::pair<TKX_TimeSpaceField, QVariant> edits[] = {
            {TKX_TimeSpaceField::WayStart, 4.0},
            {TKX_TimeSpaceField::Shape, int(tssLine)},
            {TKX_TimeSpaceField::Text, QStringLiteral("Mulden Süd")},
            {TKX_TimeSpaceField::TextVisible, true},
            {TKX_TimeSpaceField::FontText, QStringLiteral("Arial;12;clBlue")},
            {TKX_TimeSpaceField::Performance, 0.5}, // moves the bar's end and its successors
        };
        for (const auto &[field, value] : edits) {
            const plan_commands::Result result = session.Run(
                [&, field = field, value = value] { return plan_commands::SetTimeSpaceValue(Document(), drainage, field, value); });
            EXPECT_TRUE(result.Changed) << int(field);
        }
        EXPECT_NE(LookOf(drainage), kTsDressedDrainage);
        EXPECT_NE(FirstDifference(Saved(), before), "");
        session.Cancel();
    }
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Items().ItemOfBar(MainBar(6)), &drainage);
    EXPECT_EQ(LookOf(drainage), kTsDressedDrainage);
    EXPECT_EQ(drainage.EndDate(), MainBar(6)->EndDate);
    EXPECT_EQ(ShadowCount(), 0);
    EXPECT_EQ(Document().UndoPosition(), steps);
    // The items put back are the plan's: the next layout drops none.
    Items().DropOrphans();
    EXPECT_EQ(Order(), order);
}

// A bar that went while the dialog was open (with its item, as the plan window removes it)
// comes back on Cancel with its item where it stood in the drawing order.
TEST_F(TimeSpaceCopyTest, ABarGoneInTheDialogComesBackWithItsItemInItsPlace)
{
    DressDrainage();
    const QByteArray before = Saved();
    const auto serials = [this] {
        QStringList order;
        for (int i = 0; i < Items().Count(); ++i)
            order << FloatToStr(Items().GetItem(i)->Bar()->Serial());
        return order;
    };
    const QStringList order = serials();
    {
        TKX_BarEditSession session(Document(), m_snapshot);
        session.Run([this] {
            TKX_BarNode *gone = MainBar(6);
            Items().DeleteBarItems(gone);
            Layer().Bars().DeleteBar(gone);
            plan_commands::Result result;
            result.Changed = true;
            return result;
        });
        ASSERT_EQ(Items().Count() - ShadowCount(), order.size() - 1);
        session.Cancel();
    }
    EXPECT_EQ(serials(), order);
    EXPECT_EQ(LookOf(ItemOf(6)), kTsDressedDrainage);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
}

// Confirmed, the session's edits are one undo step, which undo takes back with the items.
TEST_F(TimeSpaceCopyTest, ConfirmedItemEditsAreOneUndoStep)
{
    TKX_TimeSpaceItem &drainage = DressDrainage();
    ExpectOneUndoStep([&] {
        TKX_BarEditSession session(Document(), m_snapshot);
        session.Run([&] {
            return plan_commands::SetTimeSpaceValue(Document(), drainage, plan_commands::TKX_TimeSpaceField::WayEnd, 2.0);
        });
        session.Commit();
        EXPECT_EQ(ShadowCount(), 0);
        plan_commands::Result result;
        result.Changed = true;
        return result;
    });
    const TKX_TimeSpaceItem &redone = ItemOf(6);
    EXPECT_EQ((std::vector<double>{redone.WayStart(), redone.WayEnd(), redone.Way()}),
              (std::vector<double>{5.6, 2.0, 3.6}));
}

} // namespace

namespace
{

// Markings (row 11: eight working days from km 0 to 6,4, 0,8 km a day) split twice: on its
// fourth day, and the first piece again on its second day. Each piece is listed once, in the
// order the pieces were made (the order a read plan lists them in), and the second split is one
// undo step that undo takes back. Saved and read again, the plan is the same.
TEST_F(TimeSpaceCopyTest, ABarSplitTwiceListsEachPieceOnce)
{
    TKX_BarNode *owner = MainBar(11);
    ASSERT_EQ(owner->Duration, 8);
    ASSERT_DOUBLE_EQ(ItemOf(11).Performance(), 0.8);
    TKX_DayList &days = *owner->GetDayList();
    const TDateTime fourth = std::floor(days.IncDays(4, 0, owner->StartDate));
    owner->Segments().SplitAt(fourth);
    TKX_BarNodeSegmentList &segments = owner->Segments();
    ASSERT_EQ(segments.Count(), 2);
    TKX_BarNode *first = segments.GetItem(0)->Bar;
    TKX_BarNode *second = segments.GetItem(1)->Bar;
    const QByteArray once = Saved();
    std::string difference;
    ReadBack(once, difference);
    EXPECT_EQ(difference, "") << "split once";
    const int steps = Document().UndoPosition();

    first->Segments().SplitAt(std::floor(days.IncDays(2, 0, first->StartDate)));
    ASSERT_EQ(segments.Count(), 3);
    TKX_BarNode *third = segments.GetItem(2)->Bar;
    EXPECT_EQ((std::vector<TKX_BarNode *>{segments.GetItem(0)->Bar, segments.GetItem(1)->Bar}),
              (std::vector<TKX_BarNode *>{first, second}));
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(segments.GetItem(i)->Owner, owner);
        EXPECT_EQ(segments.GetItem(i)->Bar->ParentBar, owner);
    }
    EXPECT_EQ(Document().UndoPosition(), steps + 1);
    // The first split gave the first piece its three days (km 0 to 2,4) and the second piece
    // the rest (to km 6,4); split again, the first piece keeps its one day (km 0 to 0,8) and
    // the new piece goes on from there to km 2,4.
    const auto expectWay = [this](TKX_BarNode *bar, double start, double end) {
        const TKX_TimeSpaceItem *item = Items().ItemOfBar(bar);
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->WayStart(), start, 1e-12);
        EXPECT_NEAR(item->WayEnd(), end, 1e-12);
    };
    expectWay(first, 0, 0.8);
    expectWay(third, 0.8, 2.4);
    expectWay(second, 2.4, 6.4);

    const QByteArray twice = Saved();
    const auto read = ReadBack(twice, difference);
    EXPECT_EQ(difference, "") << "split twice";
    TKX_BarNode *readOwner = read->document.Layers().GetItem(0)->Bars().FindBySerial(owner->Serial());
    ASSERT_NE(readOwner, nullptr);
    TKX_BarNodeSegmentList &readSegments = readOwner->Segments();
    ASSERT_EQ(readSegments.Count(), 3);
    QStringList serials;
    for (int i = 0; i < 3; ++i)
        serials << FloatToStr(readSegments.GetItem(i)->Bar->Serial());
    EXPECT_EQ(serials, (QStringList{FloatToStr(first->Serial()), FloatToStr(second->Serial()), FloatToStr(third->Serial())}));

    ASSERT_EQ(Document().Undo(), 0);
    EXPECT_EQ(FirstDifference(Saved(), once), "");

}

} // namespace
