/*
 * Exercises the info labels of a bar document: how they are created, found under the mouse, sized,
 * moved, copied, and tied to bars by leader lines. The fixture supplies a document with its clock,
 * lists and row layer, and the helpers NewLabel and NewBar fill it. A leader line stores its
 * distance to the bar in days and rows when it is added, so that later moves of the bar can place
 * the label again. The last tests take labels and lines out of the document, bring them back, and
 * shift the whole plan.
 */
#include "annotation_fixture.h"

#include "calendar/day_list.h"
#include "document/bars/value_services.h"

namespace
{

class LabelTest : public AnnotationFixture
{
};

TEST_F(LabelTest, LabelsPlacedInTheSameInstantGetDistinctSerials)
{
    TKX_Label *first = Labels().AddLabel(40, 2, Day(3, 11), 20, 0);
    TKX_Label *second = Labels().AddLabel(40, 3, Day(3, 11), 20, 0);
    TKX_Label *third = Labels().AddLabel(40, 4, Day(3, 11), 20, 0);
    // The first label takes the clock's time unchanged. The clock stands still here, so the next
    // label finds that number taken and goes one step of 0.000005 further, and the third must
    // avoid both. FindBySerial identifies a label by this number alone, so two equal serials would
    // make one of the labels unreachable.
    EXPECT_EQ(first->SerialNo, m_clock.Now());
    EXPECT_NEAR(second->SerialNo - first->SerialNo, 0.000005, 1e-9);
    EXPECT_NE(third->SerialNo, first->SerialNo);
    EXPECT_NE(third->SerialNo, second->SerialNo);
    EXPECT_EQ(Labels().FindBySerial(second->SerialNo), second);
    EXPECT_EQ(Labels().FindBySerial(12345.0), nullptr);
}

TEST_F(LabelTest, ABlankNewLabelGetsFourBlanksAndItsSize)
{
    const int changes = m_document.ChangeCount();
    // A width of 0 asks for a blank label. It gets a caption of four blanks and is sized from that
    // text, so the result has a real height, which also becomes its minimum. The last argument, 4,
    // arrives as smDifY.
    TKX_Label *label = Labels().AddLabel(0, 2, Day(3, 11), 0, 4);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("    "));
    EXPECT_GT(label->DiffY, 5);
    EXPECT_EQ(label->MinDiffY, label->DiffY);
    EXPECT_TRUE(label->Visible());
    EXPECT_EQ(label->smDifY, 4);
    EXPECT_EQ(label->ZCoord(), 0);
    EXPECT_EQ(label->Color(), 0xE6FFFF);
    // Filling in the caption and the size must not count separately: the whole creation is one
    // change.
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);
}

TEST_F(LabelTest, ACancelledLabelIsGone)
{
    // The handler's last parameter is passed by reference; setting it makes AddLabel return null
    // and leaves no half-made label in the list. Callers therefore have to check the result.
    m_document.OnCreateLabel = [](QString &, QString &, QString &, bool &cancel) { cancel = true; };
    EXPECT_EQ(Labels().AddLabel(40, 2, Day(3, 11), 20, 0), nullptr);
    EXPECT_EQ(Labels().Count(), 0);
}

TEST_F(LabelTest, TheEditedLabelKeepsItsText)
{
    // The handler reaches the new label as the last item of the list, so the label must already be
    // in the list when the event fires. AddLabel must not write its own caption over the handler's
    // text afterwards.
    m_document.OnCreateLabel = [this](QString &, QString &, QString &, bool &) {
        Labels().GetItem(Labels().Count() - 1)->SetCaption(QStringLiteral("Beton"));
    };
    TKX_Label *label = Labels().AddLabel(40, 2, Day(3, 11), 20, 0);
    EXPECT_EQ(label->Caption(), QStringLiteral("Beton"));
    EXPECT_EQ(label->DiffX, 40);
}

TEST_F(LabelTest, HitTestPrefersTheHigherZCoordThenTheEarlierLabel)
{
    TKX_Label *a = NewLabel(Day(3, 4), 2, 100, 40);
    TKX_Label *b = NewLabel(Day(3, 5), 2, 100, 40);
    const int y = a->Box.Top + 10;
    // With ZCoord made equal, list order decides. Both boxes are 100 pixels wide, or 10 days, so
    // they overlap on 6 March.
    b->SetZCoord(a->ZCoord());
    EXPECT_EQ(Labels().FindLabelAt(0, y, Day(3, 6)), a); // equal ZCoord: the earlier one
    b->SetZCoord(5);
    EXPECT_EQ(Labels().FindLabelAt(0, y, Day(3, 6)), b);
    EXPECT_EQ(Labels().FindLabelAt(0, y, Day(3, 4)), a); // b starts later
    EXPECT_EQ(Labels().FindLabelAt(0, a->Box.Bottom + 5, Day(3, 6)), nullptr);
    // A hidden label does not take part in the hit test, even with the higher ZCoord.
    b->SetVisible(false);
    EXPECT_EQ(Labels().FindLabelAt(0, y, Day(3, 6)), a);
}

TEST_F(LabelTest, HitTestRefreshesTheDerivedEnds)
{
    TKX_Label *label = NewLabel(Day(3, 4), 2, 100, 40); // 10 days of 10 pixels, two rows of 22
    // The position asked for does not matter; the call is made for its side effect of working out
    // DateTo and RowTo from the pixel size. A height of 40 from the top of row 2 reaches past 22
    // into the next row, so RowTo is 3.
    Labels().FindLabelAt(0, 0, Day(3, 4));
    EXPECT_EQ(label->DateTo,
              m_document.DayList()->PixelToDate(m_document.DayList()->DateToPixel(false, Day(3, 4)) + 100));
    EXPECT_EQ(label->RowTo, 3);
}

TEST_F(LabelTest, AutoSizeCountsFifteenPixelsPerHeaderLine)
{
    TKX_Label *plain = NewLabel(Day(3, 4), 2);
    plain->SetCaption(QStringLiteral("Schalung Decke"));
    plain->AutoSize();
    TKX_Label *headed = NewLabel(Day(3, 4), 4);
    headed->SetCaption(QStringLiteral("Schalung Decke"));
    // Subject and e-mail take one header line each, so the same caption needs 2 x 15 = 30 pixels
    // more height than in the plain label.
    headed->SetSubject(QStringLiteral("Betreff"));
    headed->SetEmail(QStringLiteral("a@b.de"));
    headed->AutoSize();
    EXPECT_GT(plain->DiffY, 5);
    EXPECT_EQ(headed->DiffY, plain->DiffY + 30);
    EXPECT_EQ(headed->HeaderHeight, 30);
    EXPECT_EQ(plain->MinDiffX, plain->DiffX / 2);
}

TEST_F(LabelTest, SetDateKeepsTheSpanInsideTheProjectFrame)
{
    TKX_Label *label = NewLabel(Day(3, 4), 2);
    // A span of 5 days, from 4 to 9 March. SetDate moves both ends together and keeps this length
    // when it meets the limit of the project.
    label->DateTo = Day(3, 9);
    label->SetDate(Day(6, 27));
    // The requested start would push the end past the project, so the end is held at the project
    // end and the start lies 5 days before it.
    EXPECT_EQ(label->DateTo, m_document.ProjectEnd());
    EXPECT_EQ(label->DateFrom, m_document.ProjectEnd() - 5);
    // A date before the project is raised to the project start, and a date of 0 leaves the label
    // there as well.
    label->SetDate(Day(2, 1));
    EXPECT_EQ(label->DateFrom, m_document.ProjectStart());
    label->SetDate(0);
    EXPECT_EQ(label->DateFrom, m_document.ProjectStart());
}

TEST_F(LabelTest, SetRowScalesTheOffsetAndKeepsTheLeaderLinesDistance)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    // The bar gets its final row before the line is added, because the line takes its distances
    // from the positions at that moment: bar row 6 minus label row 2 gives 4.
    bar->SetRow(6);
    TKX_Label *label = NewLabel(Day(3, 8), 2);
    label->smDifY = 10;
    Layer().GetRow(4)->SetOwnSettings(true);
    Layer().GetRow(4)->SetHeight(44);
    TKX_LabelLink *link = Links().AddLink(label, bar, 0, 0, 0, 0, 0);
    EXPECT_EQ(link->WaitingRow(), 4);
    EXPECT_EQ(link->WaitingTime(), Day(3, 8) - bar->StartDate);
    label->SetRow(4);
    // The offset inside the row keeps its proportion: 10 pixels in a row of 22 become 10 x 44 / 22
    // = 20 in the row of 44.
    EXPECT_EQ(label->smDifY, 20);
    // Moving the label by hand changes the stored distance, now 6 - 4 = 2, and leaves the bar
    // where it is.
    EXPECT_EQ(link->WaitingRow(), 2);
    // A row beyond the plan is ignored, not clamped, so the label stays in row 4.
    label->SetRow(m_document.RowCount() + 1);
    EXPECT_EQ(label->RowFrom, 4);
}

TEST_F(LabelTest, AssignKeepsTheLabelsOwnStackingAndSizeLimits)
{
    TKX_Label *source = NewLabel(Day(3, 4), 2);
    source->SetCaption(QStringLiteral("Quelle"));
    source->SetSubject(QStringLiteral("Betreff"));
    source->SetZCoord(7);
    source->InternalLabel = true;
    source->MinDiffX = 30;
    source->MinDiffY = 40;
    source->LabelPosition = 2;
    TKX_Label *target = NewLabel(Day(3, 20), 5);
    target->SetZCoord(3);
    target->MinDiffX = 11;
    target->MinDiffY = 12;
    // Content and position are copied. ZCoord, InternalLabel and the minimum sizes belong to the
    // target and stay as they were.
    target->Assign(*source);
    EXPECT_EQ(target->Caption(), QStringLiteral("Quelle"));
    EXPECT_EQ(target->Subject(), QStringLiteral("Betreff"));
    EXPECT_TRUE(target->ShowSubject);
    EXPECT_EQ(target->DateFrom, Day(3, 4));
    EXPECT_EQ(target->RowFrom, 2);
    EXPECT_EQ(target->LabelPosition, 2);
    EXPECT_EQ(target->ZCoord(), 3);
    EXPECT_FALSE(target->InternalLabel);
    EXPECT_EQ(target->MinDiffX, 11);
    EXPECT_EQ(target->MinDiffY, 12);
}

TEST_F(LabelTest, ShortCaption)
{
    TKX_Label *label = NewLabel(Day(3, 4), 2);
    label->SetCaption(QStringLiteral("Erste Zeile\r\nzweite Zeile"));
    // The line break becomes one blank and the text is cut after 15 characters: 11 for the first
    // line, 1 blank and 3 of the second line.
    EXPECT_EQ(label->GetShortCaption(), QStringLiteral("Erste Zeile zwe"));
    label->SetCaption(QStringLiteral("kurz"));
    EXPECT_EQ(label->GetShortCaption(), QStringLiteral("kurz"));
    // An e-mail address takes precedence over the caption, and a subject over both.
    label->SetEmail(QStringLiteral("a@b.de"));
    EXPECT_EQ(label->GetShortCaption(), QStringLiteral("a@b.de"));
    label->SetSubject(QStringLiteral("Betreff"));
    EXPECT_EQ(label->GetShortCaption(), QStringLiteral("Betreff"));
    EXPECT_EQ(label->GetNumber(), 1);
}

TEST_F(LabelTest, LabelsFollowTheirBars)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    TKX_Label *label = NewLabel(Day(3, 6), 1);
    TKX_LabelLink *link = Links().AddLink(label, bar, 0, 0, 0, 0, 0);
    ASSERT_EQ(bar->LabelLinks().size(), 1u);
    bar->SetStartDate(Day(3, 11));
    // The expected date is built from the bar's own StartDate and not from the argument, since the
    // start can carry a time of day, as the next check shows.
    EXPECT_EQ(label->DateFrom, bar->StartDate + link->WaitingTime());
    EXPECT_EQ(link->WaitingTime(), Day(3, 6) - Day(3, 4, 8));

    bar->SetMoving(true);
    bar->SetRow(9);
    bar->SetMoving(false);
    EXPECT_EQ(label->RowFrom, 9 - link->WaitingRow());

    TKX_Label *fixed = NewLabel(Day(3, 20), 1);
    // With LabelPosition 1 the label keeps its date although its bar moves.
    fixed->LabelPosition = 1;
    Links().AddLink(fixed, bar, 0, 0, 0, 0, 0);
    bar->SetStartDate(Day(3, 18));
    EXPECT_EQ(fixed->DateFrom, Day(3, 20));
}

TEST_F(LabelTest, ABarNamesTheInfoBoxesOfItsLeaderLines)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    // This label has no leader line but still takes number 1, so the linked ones are named 2 and
    // 3.
    NewLabel(Day(3, 6), 1);
    TKX_Label *second = NewLabel(Day(3, 6), 2);
    TKX_Label *third = NewLabel(Day(3, 6), 3);
    Links().AddLink(second, bar, 0, 0, 0, 0, 0);
    Links().AddLink(third, bar, 0, 0, 0, 0, 0);
    EXPECT_EQ(TKX_ValueServices::LinkTextOf(*bar), QStringLiteral("von IB 2, IB 3"));
}

TEST_F(LabelTest, DeletingABarOrALabelDeletesTheirLeaderLines)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    TKX_BarNode *other = NewBar(Day(3, 4), 3);
    TKX_Label *label = NewLabel(Day(3, 6), 1);
    Links().AddLink(label, bar, 0, 0, 0, 0, 0);
    Links().AddLink(label, other, 0, 0, 0, 0, 0);
    EXPECT_EQ(label->Links().size(), 2u);
    // Deleting one end removes the line from the list and from the other end's own list too;
    // otherwise the label would hold a line to a bar that is gone.
    Bars().DeleteBar(bar);
    EXPECT_EQ(Links().Count(), 1);
    EXPECT_EQ(label->Links().size(), 1u);
    Labels().DeleteLabel(0);
    EXPECT_EQ(Links().Count(), 0);
    EXPECT_TRUE(other->LabelLinks().empty());
}

TEST_F(LabelTest, VisibleInLayerFollowsTheFoldedRowsOfItsBars)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    TKX_Label *label = NewLabel(Day(3, 6), 1);
    // Without leader lines there is no bar whose row could hide the label.
    EXPECT_TRUE(label->IsVisibleInLayer(nullptr));
    Links().AddLink(label, bar, 0, 0, 0, 0, 0);
    EXPECT_TRUE(label->IsVisibleInLayer(&Layer()));
    EXPECT_FALSE(label->IsVisibleInLayer(m_document.Layers().GetItem(1)));
    // Folding the bar's row hides the label even when no particular layer is asked for.
    Layer().GetRow(bar->Row)->Folded = true;
    EXPECT_FALSE(label->IsVisibleInLayer(nullptr));
}

TEST_F(LabelTest, KeptLabelsComeBackWithTheirLeaderLines)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    TKX_Label *label = NewLabel(Day(3, 6), 1);
    label->InternalLabel = true;
    label->SetZCoord(4);
    Links().AddLink(label, bar, 0, 255, 1, 2, 2)->SetBarLinkStart(30);
    const int changes = m_document.ChangeCount();

    KeepLabels(m_document);
    EXPECT_FALSE(m_document.IsUpdating());
    ASSERT_EQ(Annotations().KeptLabels().Count(), 1);
    ASSERT_EQ(Annotations().KeptLabelLinks().Count(), 1);
    // The kept copy holds no ends: the bar knows only the current line.
    EXPECT_EQ(bar->LabelLinks().size(), 1u);

    // The live label is changed and deleted after the copy was made, so what comes back can stem
    // only from the kept lists.
    label->SetCaption(QStringLiteral("geändert"));
    Labels().DeleteLabel(0);
    EXPECT_TRUE(bar->LabelLinks().empty());

    RestoreLabels(m_document);
    EXPECT_FALSE(m_document.IsUpdating());
    // Neither the deletion nor the restoring remains visible in the change count.
    EXPECT_EQ(m_document.ChangeCount(), changes);
    ASSERT_EQ(Labels().Count(), 1);
    ASSERT_EQ(Links().Count(), 1);
    TKX_Label *restored = Labels().GetItem(0);
    TKX_LabelLink *link = Links().GetItem(0);
    EXPECT_EQ(restored->Caption(), QStringLiteral("text"));
    // Unlike Assign, restoring brings back InternalLabel and ZCoord as well.
    EXPECT_TRUE(restored->InternalLabel);
    EXPECT_EQ(restored->ZCoord(), 4);
    EXPECT_EQ(link->Label(), restored);
    EXPECT_EQ(link->Bar(), bar);
    EXPECT_EQ(link->Color, 255);
    EXPECT_EQ(link->BarConType, 2);
    EXPECT_EQ(link->BarLinkStart(), 30);
    EXPECT_EQ(link->WaitingTime(), Day(3, 6) - bar->StartDate);
    EXPECT_EQ(bar->LabelLinks().size(), 1u);
}

TEST_F(LabelTest, KeepingWhileUpdatingLeavesTheDocumentUpdating)
{
    // Both calls have to leave the updating flag as they found it; clearing it would end the
    // caller's own update too early.
    m_document.SetUpdating(true);
    KeepLabels(m_document);
    RestoreLabels(m_document);
    EXPECT_TRUE(m_document.IsUpdating());
    m_document.SetUpdating(false);
}

TEST_F(LabelTest, WholePlanShiftMovesOnlyLabelsWithoutLeaderLines)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    TKX_Label *free = NewLabel(Day(3, 6), 1);
    free->DateTo = Day(3, 8);
    TKX_Label *tied = NewLabel(Day(3, 12), 2);
    Links().AddLink(tied, bar, 0, 0, 0, 0, 0);
    EXPECT_TRUE(ShiftLabels(Labels(), 14));
    EXPECT_EQ(free->DateFrom, Day(3, 20));
    EXPECT_EQ(free->DateTo, Day(3, 22));
    // A label with a leader line follows its bar's start date, so shifting it here too would move
    // it twice.
    EXPECT_EQ(tied->DateFrom, Day(3, 12));
}

} // namespace
