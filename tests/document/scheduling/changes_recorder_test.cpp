/*
 * Takes the document's changes recorder through its cycle: enable it, begin a change for one bar,
 * alter dates by hand or through an interactive move, end the change, read the items and reset. An
 * item sets a bar's present dates against its baseline dates, and ChangeFlags reports the
 * difference. Items outlive EndChange and go only with Reset. Baselines can come from the layer's
 * recording list, so the test that depends on its contents clears it first.
 */
#include "document/support/link_test_fixture.h"

#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/recording_bar_list.h"

namespace
{

class ChangesRecorderTest : public LinkFixture
{
protected:
    // b follows a without a gap.
    TKX_LinkNode *Follow(TKX_BarNode *a, TKX_BarNode *b)
    {
        TKX_LinkNode *link = Settled(a, b);
        EXPECT_TRUE(link);
        return link;
    }
};

TEST_F(ChangesRecorderTest, DoesNothingUntilEnabled)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 5), 1);
    Follow(a, b);
    TKX_ChangesRecorderList &recorder = m_document.ChangesRecorder();
    // While Enabled is false a begun change counts for nothing: RecordBar answers -1 instead of an
    // index.
    recorder.BeginChange(a);
    EXPECT_EQ(recorder.RecordBar(a), -1);
    EXPECT_EQ(recorder.Count(), 0);

    recorder.Enabled = true;
    int itemKind = 0;
    recorder.OnItemChange = [&](int kind, int, TKX_ChangesRecorderItem *) { itemKind = kind; };
    recorder.BeginChange(a);
    // The dates are written directly, so no successor is moved. Both shift by one day, which gives
    // the flags 4 + 2.
    a->StartDate += 1;
    a->EndDate += 1;
    EXPECT_EQ(recorder.RecordBar(a), 0);
    EXPECT_EQ(itemKind, 1);
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.GetItem(0)->ChangeFlags(), 4 + 2);
    // A bar has one item per change: the second call answers index 0 again and reports kind 2,
    // where the new item was kind 1.
    EXPECT_EQ(recorder.RecordBar(a), 0);
    EXPECT_EQ(itemKind, 2);
    EXPECT_EQ(recorder.IndexOfBar(0, a->Serial()), 0);
    bool ended = false;
    recorder.OnEndRecording = [&](TKX_ChangesRecorderList *) { ended = true; };
    recorder.EndChange();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(recorder.Running);
    recorder.Reset();
    EXPECT_EQ(recorder.Count(), 0);
}

// A running change lists the bars an interactive move carries along, each once, with what they
// were before the move.
TEST_F(ChangesRecorderTest, ListsTheBarsAMoveCarries)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 5), 1);
    TKX_BarNode *c = NewBar(Start(3, 6), 1);
    Follow(b, c);
    Follow(a, b);
    TKX_ChangesRecorderList &recorder = m_document.ChangesRecorder();
    recorder.Enabled = true;
    recorder.BeginChange(a);
    // a goes from 4 to 5 March and pushes b to the 6th and c to the 7th. The test never calls
    // RecordBar: the move itself adds the three items.
    a->MoveWithSuccessors({.Date = Start(3, 5), .Mode = TKX_MoveMode::Interactive});
    recorder.EndChange();
    ASSERT_DOUBLE_EQ(c->StartDate, Start(3, 7));
    ASSERT_EQ(recorder.Count(), 3);
    const struct {
        TKX_BarNode *bar;
        TDateTime baselineStart;
    } cases[] = {{a, Start(3, 4)}, {b, Start(3, 5)}, {c, Start(3, 6)}};
    for (const auto &expected : cases) {
        // Looked up by serial, so the order in which the move reached the bars does not matter.
        const int index = recorder.IndexOfBar(0, expected.bar->Serial());
        ASSERT_GE(index, 0);
        const TKX_ChangesRecorderItem *item = recorder.GetItem(index);
        EXPECT_DOUBLE_EQ(item->Start, expected.bar->StartDate);
        EXPECT_DOUBLE_EQ(item->BaselineStart, expected.baselineStart) << index;
        EXPECT_EQ(item->ChangeFlags() & 4, 4) << index;
    }
    recorder.Reset();
    EXPECT_EQ(recorder.IndexOfBar(0, a->Serial()), -1);
}

// The bar of a running change is deleted before the change ends: the end records nothing of it.
TEST_F(ChangesRecorderTest, ForgetsADeletedChangeBar)
{
    TKX_BarNode *a = NewBar(Start(3, 4), 1);
    TKX_BarNode *b = NewBar(Start(3, 5), 1);
    Follow(a, b);
    TKX_ChangesRecorderList &recorder = m_document.ChangesRecorder();
    recorder.Enabled = true;
    bool ended = false;
    recorder.OnEndRecording = [&](TKX_ChangesRecorderList *) { ended = true; };
    recorder.BeginChange(b);
    Bars().DeleteBar(b);
    // The change still closes in the usual way, with its event and Running reset, though its bar
    // is gone.
    recorder.EndChange();
    EXPECT_TRUE(ended);
    EXPECT_EQ(recorder.Count(), 0);
    EXPECT_FALSE(recorder.Running);
}

} // namespace

namespace
{

// A new item's baseline is its own bar's: its snapshot in the recording, the running change's
// baseline for the bar of the change, else the values it has now, never the snapshot of the bar
// recorded last.
TEST_F(ChangesRecorderTest, ANewItemTakesItsOwnBaseline)
{
    TKX_BarNode *changed = NewBar(Start(3, 4), 1);
    TKX_BarNode *recorded = NewBar(Start(3, 5), 1);
    TKX_BarNode *last = NewBar(Start(3, 6), 1);
    TKX_BarNode *unrecorded = NewBar(Start(3, 7), 1);
    TKX_BarNode *tail = NewBar(Start(3, 12), 1);
    for (TKX_BarNode *bar : {changed, recorded, last, unrecorded})
        Follow(bar, tail);
    TKX_ChangesRecorderList &recorder = m_document.ChangesRecorder();
    recorder.Enabled = true;
    recorder.BeginChange(changed);
    // Snapshots must be taken before the dates shift below. last is added second, so an item that
    // used the latest snapshot would show 6 March as its baseline.
    Layer().Recording().Clear();
    Layer().Recording().Add(*recorded);
    Layer().Recording().Add(*last);
    for (TKX_BarNode *bar : {changed, recorded, unrecorded}) {
        bar->StartDate += 7;
        bar->EndDate += 7;
    }
    // recorded now stands on 12 March, but its snapshot holds the 5th. changed has no snapshot, so
    // its 4th comes from BeginChange. unrecorded has neither: its baseline is the shifted date, 7
    // + 7 = 14, and no flag is set.
    const struct {
        const char *what;
        TKX_BarNode *bar;
        TDateTime baselineStart;
        int flags;
    } cases[] = {
        {"recorded before another", recorded, Start(3, 5), 4 + 2},
        {"bar of the change", changed, Start(3, 4), 4 + 2},
        {"not recorded", unrecorded, Start(3, 14), 0},
    };
    for (const auto &c : cases) {
        const int index = recorder.RecordBar(c.bar);
        ASSERT_GE(index, 0) << c.what;
        const TKX_ChangesRecorderItem *item = recorder.GetItem(index);
        EXPECT_DOUBLE_EQ(item->BaselineStart, c.baselineStart) << c.what;
        EXPECT_EQ(item->ChangeFlags(), c.flags) << c.what;
    }
}

} // namespace
