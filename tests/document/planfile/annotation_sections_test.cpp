/*
 * Checks how shapes, labels and their leader lines are written as text sections and read again.
 * One plan writes its lines, a second plan reads them, and after comparing fields the round-trip
 * tests have the second plan write again and expect the same lines, which also covers values not
 * compared one by one. Leader lines name their bar and label by serial number, so a bar with the
 * same serial must exist in the second plan before it reads. Hand-written lines cover input such
 * as conflicting dates, gaps in the section numbers and links to a label that is not there.
 */
#include "document/annotations/annotation_fixture.h"

#include "document/support/line_text_cases.h"
#include "foundation/conversion_helpers.h"
#include "foundation/rtf_reader.h"

namespace
{

class AnnotationSectionsTest : public AnnotationFixture
{
protected:
    QStringList Written()
    {
        QStringList lines;
        TKX_AnnotationSections(m_document).WriteSections(lines);
        return lines;
    }
};

// A second plan with the same rows and bar serials reads what the first wrote.
class ReadBackPlan : public AnnotationFixture
{
public:
    // googletest's TestBody is pure virtual; this empty body lets a test create the plan as a
    // local object. The framework does not call SetUp on such an object, so just its constructors
    // prepare it.
    void TestBody() override {}
    // Bars that leader lines refer to must be added before this call, with the serials used in the
    // lines.
    void Read(const QStringList &lines)
    {
        TKX_AnnotationSections reader(m_document);
        m_document.SetUpdating(true);
        ReadAnnotationLines(reader, lines);
        m_document.SetUpdating(false);
    }
    QStringList Written()
    {
        QStringList lines;
        TKX_AnnotationSections(m_document).WriteSections(lines);
        return lines;
    }
    using AnnotationFixture::Labels;
    using AnnotationFixture::Links;
    using AnnotationFixture::NewBar;
    using AnnotationFixture::Shapes;
};

TEST_F(AnnotationSectionsTest, ShapesRoundTripWithTheirExtraLines)
{
    TKX_Shape *shape =
        Shapes().AddShape(QStringLiteral("Baugrube"), 3, 7, Day(3, 4), Day(3, 15), true, bsCross, 255);
    shape->SetShowCaption(true);
    shape->SetHAlignment(2);
    shape->SetOrderOfPaint(gBehind);
    shape->SetHolliday(true);
    // A key the reader does not know has to be kept with its shape and written out again.
    shape->AddExtraLine(QStringLiteral("FREMD=1"));
    Shapes().AddShape(QStringLiteral("zweite"), 1, 1, Day(4, 1), Day(4, 2), false, bsSolid, -1);
    const QStringList lines = Written();
    EXPECT_EQ(lines.first(), QStringLiteral("[Shape0]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("FREMD=1")));

    ReadBackPlan other;
    other.Read(lines);
    ASSERT_EQ(other.Shapes().Count(), 2);
    const TKX_Shape *read = other.Shapes().GetItem(0);
    EXPECT_EQ(read->Caption(), QStringLiteral("Baugrube"));
    EXPECT_EQ(read->RowFrom(), 3);
    EXPECT_EQ(read->RowTo(), 7);
    EXPECT_EQ(read->DateFrom(), Day(3, 4));
    EXPECT_EQ(read->DateTo(), Day(3, 15));
    EXPECT_EQ(read->BrushStyle(), bsCross);
    EXPECT_EQ(read->Color(), 255);
    EXPECT_EQ(read->HAlignment(), 2);
    EXPECT_EQ(read->OrderOfPaint(), gBehind);
    EXPECT_TRUE(read->Holliday());
    EXPECT_TRUE(read->ShowCaption());
    // Bold was never set above, so this is the font a shape starts with.
    EXPECT_TRUE(read->Font().IsBold());
    EXPECT_FALSE(other.Shapes().GetItem(1)->Visible());
    // This also covers what is not compared above, such as the extra line and the dates of the
    // second shape.
    EXPECT_EQ(other.Written(), lines);
}

TEST_F(AnnotationSectionsTest, TheDateTextDecidesOverTheFloat)
{
    ReadBackPlan other;
    // The number carries a time of day and the date text none; the result must be midnight of 4
    // March, although the number comes first. DateTo has just its number, which then counts.
    other.Read({QStringLiteral("[Shape0]"),
                QStringLiteral("DTDateFrom=") + QString::number(Day(3, 4, 10, 30)),
                QStringLiteral("DateFrom=04.03.2024"),
                QStringLiteral("DTDateTo=") + QString::number(Day(3, 8)), QStringLiteral("RowFrom=2"),
                QStringLiteral("[Shape7]"), QStringLiteral("Caption=sieben"), QStringLiteral("RowFrom=4")});
    ASSERT_EQ(other.Shapes().Count(), 2); // one shape for all keys of [Shape7]
    EXPECT_EQ(other.Shapes().GetItem(0)->DateFrom(), Day(3, 4));
    // The number in the heading tells sections apart but is no index: [Shape7] becomes the second
    // shape, at index 1.
    EXPECT_EQ(other.Shapes().GetItem(1)->Caption(), QStringLiteral("sieben"));
    EXPECT_EQ(other.Shapes().GetItem(1)->RowFrom(), 4);
}

TEST_F(AnnotationSectionsTest, LabelCaptionsKeepLineBreaksAndBars)
{
    // The caption is what gets encoded; plain is the text expected after decoding, with RTF
    // reduced to its text and breaks as CR LF.
    struct Case {
        QString caption;
        QString plain;
    };
    const Case cases[] = {
        {QStringLiteral("a|b\r\nc"), QStringLiteral("a|b\r\nc")},
        {QStringLiteral("{\\rtf1\\ansi a|b\\par\r\nc}"), QStringLiteral("a|b\r\nc")},
    };
    for (const Case &c : cases) {
        const QString stored = TKX_AnnotationSections::EncodeCaption(c.caption);
        EXPECT_FALSE(stored.contains(QLatin1Char('\n'))) << stored.toStdString();
        const QString read = TKX_AnnotationSections::DecodeCaption(stored);
        QString plain = TKX_BarDocument::IsRtfText(read) ? RtfToPlainText(read) : read;
        // Brings both kinds of break to CR LF: the first step turns an existing CR LF into CR CR
        // LF, which the second one reduces again, while a lone LF is already right after the
        // first.
        plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        plain.replace(QLatin1String("\r\r\n"), QLatin1String("\r\n"));
        EXPECT_EQ(plain.trimmed(), c.plain) << stored.toStdString();
    }
    // A break is stored as a bar, so a bar in the text itself must be stored differently; the
    // first case above, with one of each, proves that the two stay distinct.
    EXPECT_EQ(TKX_AnnotationSections::EncodeCaption(QStringLiteral("x\ny")), QStringLiteral("x|y"));
}

TEST_F(AnnotationSectionsTest, ShapeCaptionsAndLabelHeaderLinesSurviveTheFile)
{
    for (const QString &text : LineTextCases()) {
        SCOPED_TRACE(text.toStdString());
        // Both lists are emptied for each text, so that the counts of 1 and the index 0 below hold
        // in every round.
        Shapes().Clear();
        Labels().Clear();
        Shapes().AddShape(text, 3, 7, Day(3, 4), Day(3, 15), true, bsSolid, 255);
        TKX_Label *label = NewLabel(Day(3, 6), 2);
        label->SetSubject(text);
        label->SetEmail(QStringLiteral("bau@example.org") + text);
        const QStringList lines = Written();
        // A break left inside a value would split it, and its remainder would be read as a line of
        // its own.
        for (const QString &line : lines)
            EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));

        ReadBackPlan other;
        other.Read(lines);
        ASSERT_EQ(other.Shapes().Count(), 1);
        ASSERT_EQ(other.Labels().Count(), 1);
        EXPECT_EQ(other.Shapes().GetItem(0)->Caption(), WithCrLfBreaks(text));
        EXPECT_EQ(other.Labels().GetItem(0)->Subject(), WithCrLfBreaks(text));
        EXPECT_EQ(other.Labels().GetItem(0)->Email(), QStringLiteral("bau@example.org") + WithCrLfBreaks(text));
        // The second plan holds CR LF where the first may have had another break, yet both must be
        // stored alike.
        EXPECT_EQ(other.Written(), lines);
    }
}

TEST_F(AnnotationSectionsTest, DayNumbersWithoutADateTextComeBackToTheMillisecond)
{
    // Fifteen digits of 14:00 read a hair before it; without a date text the number stands.
    const TDateTime two = Day(3, 4, 14, 0);
    const QString stored = QStringLiteral("45355.5833333333");
    // Makes sure that the text really reads as less than 14:00, about 3 microseconds here;
    // otherwise the test would pass without any rounding.
    ASSERT_LT(StrToFloatSafe(stored), two);
    ReadBackPlan other;
    other.Read({QStringLiteral("[Shape0]"), QStringLiteral("DTDateFrom=") + stored,
                QStringLiteral("DTDateTo=") + stored, QStringLiteral("[Label0]"),
                QStringLiteral("DTDateFrom=") + stored});
    ASSERT_EQ(other.Shapes().Count(), 1);
    ASSERT_EQ(other.Labels().Count(), 1);
    // The comparison is exact, so the number must be rounded to the very value that Day gives for
    // 14:00.
    EXPECT_EQ(other.Shapes().GetItem(0)->DateFrom(), two);
    EXPECT_EQ(other.Shapes().GetItem(0)->DateTo(), two);
    EXPECT_EQ(other.Labels().GetItem(0)->DateFrom, two);
}

TEST_F(AnnotationSectionsTest, LabelsAndLeaderLinesRoundTrip)
{
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    bar->SetSerial(45000.5);
    TKX_Label *label = NewLabel(Day(3, 6), 2, 80, 35);
    // The leader line finds its label by this number, so it has to survive the way through the
    // text.
    label->SerialNo = 45355.4166666667;
    label->SetCaption(QStringLiteral("Achtung | Kran\r\nzweite Zeile"));
    label->SetSubject(QStringLiteral("Betreff"));
    label->SetZCoord(3);
    label->InternalLabel = true;
    label->MinDiffX = 20;
    label->smDifY = 4;
    label->LabelPosition = 1;
    label->AddExtraLine(QStringLiteral("NEU=x"));
    // The last four arguments come back below as Color 255, ConType 3, LineDist 4 and BarConType
    // 2.
    TKX_LabelLink *link = Links().AddLink(label, bar, 0, 255, 3, 4, 2);
    link->SetBarLinkStart(37.5);
    link->AddExtraLine(QStringLiteral("MEHR=y"));
    const QStringList lines = Written();

    ReadBackPlan other;
    TKX_BarNode *otherBar = other.NewBar(Day(3, 4), 3);
    // The same serial as in the first plan, set before reading, so that the leader line finds this
    // bar.
    otherBar->SetSerial(45000.5);
    other.Read(lines);
    ASSERT_EQ(other.Labels().Count(), 1);
    ASSERT_EQ(other.Links().Count(), 1);
    const TKX_Label *read = other.Labels().GetItem(0);
    EXPECT_EQ(read->Caption(), label->Caption());
    EXPECT_EQ(read->Subject(), QStringLiteral("Betreff"));
    EXPECT_TRUE(read->ShowSubject);
    EXPECT_EQ(read->ZCoord(), 3);
    EXPECT_TRUE(read->InternalLabel);
    EXPECT_EQ(read->MinDiffX, 20);
    EXPECT_EQ(read->DiffX, 80);
    EXPECT_EQ(read->DiffY, 35);
    EXPECT_EQ(read->smDifY, 4);
    EXPECT_EQ(read->LabelPosition, 1);
    EXPECT_EQ(read->DateFrom, Day(3, 6));
    EXPECT_EQ(read->RowFrom, 2);
    const TKX_LabelLink *readLink = other.Links().GetItem(0);
    // Compares pointers: the line must be tied to the label and bar of the second plan, not merely
    // carry equal numbers.
    EXPECT_EQ(readLink->Label(), read);
    EXPECT_EQ(readLink->Bar(), otherBar);
    EXPECT_EQ(readLink->Color, 255);
    EXPECT_EQ(readLink->ConType, 3);
    EXPECT_EQ(readLink->LineDist, 4);
    EXPECT_EQ(readLink->BarConType, 2);
    EXPECT_EQ(readLink->BarLinkStart(), 37.5);
    EXPECT_NEAR(readLink->WaitingTime(), link->WaitingTime(), 1e-9);
    EXPECT_EQ(readLink->WaitingRow(), link->WaitingRow());
    EXPECT_EQ(other.Written(), lines);
}

TEST_F(AnnotationSectionsTest, ALeaderLineWithoutItsLabelIsDroppedAfterReading)
{
    ReadBackPlan other;
    TKX_BarNode *bar = other.NewBar(Day(3, 4), 3);
    bar->SetSerial(45000.5);
    // Both lines name the existing bar, its serial written with a decimal comma; the second names
    // label 999, which no section defines, so the label alone decides that it is dropped.
    other.Read({QStringLiteral("[Label0]"), QStringLiteral("SerialNo=100"), QStringLiteral(""),
                QStringLiteral("[LLabelLink0]"), QStringLiteral("ColorLink=255"), QStringLiteral("Label=100"),
                QStringLiteral("BarLayer=0"), QStringLiteral("BarNode=45000,5"), QStringLiteral(""),
                QStringLiteral("[LLabelLink1]"), QStringLiteral("Label=999"), QStringLiteral("BarLayer=0"),
                QStringLiteral("BarNode=45000,5"), QStringLiteral("BarLinkStart=01.03.2024")});
    ASSERT_EQ(other.Links().Count(), 1);
    EXPECT_EQ(other.Links().GetItem(0)->Color, 255);
    EXPECT_EQ(other.Links().GetItem(0)->BarLinkStart(), 0); // a line read never gets "now"
    // The dropped line must also be gone from the bar's own list, or the bar would still refer to
    // it.
    EXPECT_EQ(bar->LabelLinks().size(), 1u);
}

} // namespace
