/*
 * Checks how the items and diagram settings of a time-space plan go into the plan file and come
 * back. The tests build a small road plan in the fixture's document, write it to text, alter lines
 * of that text where a case needs it, and read it into a second document. They then compare the
 * text written again or the items and settings read. The second document needs its profile type
 * before the reader runs, since that decides whether the sections become items or stay as plain
 * text.
 */
#include "../planfile/plan_round_trip_fixture.h"

#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/number_format.h"

#include <gtest/gtest.h>

using namespace planfiletest;
using namespace planroundtrip;

namespace
{

class TimeSpaceFileTest : public PlanRoundTripTest
{
protected:
    TimeSpaceFileTest() { m_document.Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace)); }

    // Gives a fresh document that already has the type, so what a test finds in it after reading
    // came from the bytes and not from m_document.
    static std::unique_ptr<TKX_BarDocument> TimeSpaceDocument()
    {
        auto document = NewDocument();
        document->Profile().SetProfilType(QString::fromLatin1(kPtTimeSpace));
        return document;
    }

    std::unique_ptr<TKX_BarDocument> Read(const QByteArray &bytes) const
    {
        auto loaded = TimeSpaceDocument();
        TKX_PlanFileReader(*loaded).ReadPlanBytes(bytes);
        return loaded;
    }

    // Two bars with their items: an earthwork running up the chainage and paving running down
    // it, with a caption of two lines.
    void BuildRoad()
    {
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        // The route goes in before the items, because a new bar item takes its way from it: the
        // earthwork runs from km 0 to 12,5 without being given a way.
        TKX_TimeSpaceItem &project = m_document.TimeSpaceItems().Settings().HeaderItem();
        project.SetWayStart(0);
        project.SetWayEnd(12.5);
        project.SetWayLength(12.5);
        project.SetMeasurement(wuKilometre);
        TKX_BarNode *earth = NewBar(Start(3, 4), 10);
        earth->SetActivityText(QStringLiteral("Erdbau"));
        TKX_BarNode *paving = NewBar(Start(3, 18), 5);
        paving->SetActivityText(QStringLiteral("Asphalt"));
        TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
        TKX_TimeSpaceItem *a = list.AddBarItem(earth);
        a->SetShape(tssClosedLowerLeft);
        a->PenStyle = 2;
        a->PenWidth = 2;
        TKX_TimeSpaceItem *b = list.AddBarItem(paving);
        b->SetWayStart(12.5);
        b->SetWayEnd(2.25);
        // The end is coupled for this one call: 12,5 - 10,25 = 2,25, the same end as set above,
        // and the minus sign stands for work running down the chainage.
        b->FixingMode = wfEndFollows;
        b->SetWayLength(-10.25);
        b->FixingMode = wfNone;
        // An own caption is written with text type 1, while the earthwork stays at type 0 and
        // shows its bar's activity text. The line break has to fit into one line of the file,
        // where it becomes "|".
        b->SetText(QStringLiteral("Asphalt\r\nDeckschicht"));
        b->SetFontText(QStringLiteral("Arial;9;clRed;Fett"));
        m_document.TimeSpaceItems().Settings().Present = true;
        m_document.TimeSpaceItems().Settings().Title = QStringLiteral("B 27 Ortsumgehung");
        m_document.TimeSpaceItems().Settings().SetLabelSteps(5);
    }

    // Cuts from the heading up to and including the blank line that closes the section, hence the
    // 4 for two line ends. The section must be followed by a blank line; a missing heading gives
    // an empty string.
    static QString Section(const QString &text, const char *name)
    {
        const qsizetype at = text.indexOf(QString::fromLatin1(name));
        if (at < 0)
            return {};
        return text.mid(at, text.indexOf(QStringLiteral("\r\n\r\n"), at) + 4 - at);
    }
};

TEST_F(TimeSpaceFileTest, ItemsAreWrittenWithTheirKeysAndTheProjectItemFirst)
{
    BuildRoad();
    const QString text = Text(Written(m_document));
    const TKX_BarNode *earth = Bars().GetItem(0);
    const TKX_BarNode *paving = Bars().GetItem(1);
    // Index 0 is the route with parent 0 and type 1, so the bars' items count from 1 and name
    // their bar by its serial. No key holds the direction: the paving's length is written as 10,25
    // without a sign, and only its start above its end tells that it runs down.
    const QString expected =
        QStringLiteral("[TimeSpaceItems]\r\n"
                       "TSParent0=0\r\nTSType0=1\r\nTSText0=\r\nTSTextType0=0\r\nTSTextVisible0=1\r\n"
                       "TSWayStart0=0\r\nTSWayEnd0=12,5\r\nTSWay0=12,5\r\nTSMeasurement0=0\r\n"
                       "TSStartDate0=0\r\nTSEndDate0=0\r\nTSShape0=0\r\nTSPenStyle0=0\r\nTSPenWidth0=3\r\n"
                       "TSFont0=Arial;8;clBlack\r\n") +
        QStringLiteral("TSParent1=%1\r\nTSType1=2\r\nTSText1=Erdbau\r\nTSTextType1=0\r\nTSTextVisible1=1\r\n"
                       "TSWayStart1=0\r\nTSWayEnd1=12,5\r\nTSWay1=12,5\r\nTSMeasurement1=0\r\n"
                       "TSStartDate1=%2\r\nTSEndDate1=%3\r\nTSShape1=2\r\nTSPenStyle1=2\r\nTSPenWidth1=2\r\n"
                       "TSFont1=Arial;8;clBlack\r\n")
            .arg(FloatToStr(earth->Serial()), FloatToStr(earth->StartDate), FloatToStr(earth->EndDate)) +
        QStringLiteral("TSParent2=%1\r\nTSType2=2\r\nTSText2=Asphalt|Deckschicht\r\nTSTextType2=1\r\n"
                       "TSTextVisible2=1\r\nTSWayStart2=12,5\r\nTSWayEnd2=2,25\r\nTSWay2=10,25\r\n"
                       "TSMeasurement2=0\r\nTSStartDate2=%2\r\nTSEndDate2=%3\r\nTSShape2=0\r\n"
                       "TSPenStyle2=0\r\nTSPenWidth2=3\r\nTSFont2=Arial;9;clRed;Fett\r\n\r\n")
            .arg(FloatToStr(paving->Serial()), FloatToStr(paving->StartDate), FloatToStr(paving->EndDate));
    EXPECT_EQ(Section(text, "[TimeSpaceItems]"), expected);
    EXPECT_EQ(Section(text, "[TimeSpaceCalendar]"),
              QStringLiteral("[TimeSpaceCalendar]\r\nColor=16777215\r\nParentHeight=100\r\nTRPrintLines=1\r\n"
                             "TRLabelFontStr=Arial;8;clBlack;\r\nWRTitle=B 27 Ortsumgehung\r\n"
                             "WRTitleFontStr=Arial;10;clBlack;Fett\r\nWRScaling=1\r\nWRLabelSteps=5\r\n"
                             "WRLabelFontStr=Arial;8;clBlack;\r\nWRPrintLines=1\r\nWayGraphic=\r\n"
                             "WayGraphicGray=0\r\nWayGraphicPaint=0\r\nWayGraphicPrint=0\r\n\r\n"));
    // The diagram's settings follow the items at once.
    EXPECT_EQ(text.indexOf(QStringLiteral("[TimeSpaceCalendar]")),
              text.indexOf(QStringLiteral("[TimeSpaceItems]")) + expected.size());
}

TEST_F(TimeSpaceFileTest, APlanReadAndWrittenAgainIsTheSameAndKeepsDirectionTextAndRoute)
{
    BuildRoad();
    QString input = Text(Written(m_document));
    // Keys of a later program inside both sections are kept with their item.
    input.replace(QStringLiteral("TSFont2=Arial;9;clRed;Fett\r\n"),
                  QStringLiteral("TSFont2=Arial;9;clRed;Fett\r\nTSColor2=255\r\n"));
    input.replace(QStringLiteral("WayGraphicPrint=0\r\n"), QStringLiteral("WayGraphicPrint=0\r\nZoom=3\r\n"));
    const QByteArray bytes = Bytes(input);
    auto loaded = Read(bytes);
    // The two added keys must come out where they stood, behind the known keys of their item or
    // section, or the texts differ.
    EXPECT_EQ(Text(Written(*loaded)), input);
    TKX_TimeSpaceList &list = loaded->TimeSpaceItems();
    // Three items are in the file but two in the list: the route is read into the settings' header
    // item.
    ASSERT_EQ(list.Count(), 2);
    const TKX_TimeSpaceItem *paving = list.GetItem(1);
    EXPECT_EQ(paving->Bar(), loaded->Layers().GetItem(0)->Bars().GetItem(1));
    // The direction is won back from the start 12,5 lying above the end 2,25, as the length in the
    // file is positive.
    EXPECT_EQ(paving->Direction(), -1);
    EXPECT_EQ(paving->Text(), QStringLiteral("Asphalt\r\nDeckschicht"));
    EXPECT_EQ(paving->ForeignKeys, QStringList{QStringLiteral("TSColor2=255")});
    EXPECT_EQ(list.Settings().HeaderItem().WayEnd(), 12.5);
    EXPECT_EQ(list.Settings().Title, QStringLiteral("B 27 Ortsumgehung"));
    EXPECT_EQ(list.Settings().LabelSteps(), 5);
    // Direction survives: a coupled length keeps the work running down the chainage.
    TKX_TimeSpaceItem *moved = list.GetItem(1);
    moved->FixingMode = wfEndFollows;
    // 12 - 10,25 = 1,75. If the direction were lost on reading, the end would be sought above the
    // start.
    moved->SetWayStart(12);
    EXPECT_EQ(moved->WayEnd(), 1.75);
}

TEST_F(TimeSpaceFileTest, BadSettingsTakeTheirDefaultsAndBarsWithoutItemsGetOne)
{
    BuildRoad();
    QString input = Text(Written(m_document));
    // Text that is no number gives a label step of 1. The negative scale below reads as 0, not as
    // the 1 that new settings start with.
    input = WithLine(input, QStringLiteral("WRLabelSteps="), QStringLiteral("x"));
    input = WithLine(input, QStringLiteral("WRScaling="), QStringLiteral("-2"));
    // The second bar's item is missing from the file.
    const qsizetype from = input.indexOf(QStringLiteral("TSParent2="));
    // Removing up to the first of the two line ends leaves the second one, so the section still
    // closes with a blank line after the earthwork's item.
    input.remove(from, input.indexOf(QStringLiteral("\r\n\r\n"), from) + 2 - from);
    auto loaded = Read(Bytes(input));
    EXPECT_EQ(loaded->TimeSpaceItems().Settings().LabelSteps(), 1);
    EXPECT_EQ(loaded->TimeSpaceItems().Settings().Scaling(), 0);
    ASSERT_EQ(loaded->TimeSpaceItems().Count(), 2);
    // The item made for the paving knows nothing of its former way down to km 2,25 and runs over
    // the whole route.
    const TKX_TimeSpaceItem *added = loaded->TimeSpaceItems().GetItem(1);
    EXPECT_EQ(added->WayStart(), 0);
    EXPECT_EQ(added->WayEnd(), 12.5);
}

TEST_F(TimeSpaceFileTest, APlanOfAnotherTypeKeepsTheSectionsAsTheyStand)
{
    BuildRoad();
    const QString input = Text(Written(m_document));
    auto other = NewDocument();
    // NewDocument is used without setting the time-space type. No items are made then, but a plan
    // saved under another type must not lose them, so both sections are written back unchanged.
    TKX_PlanFileReader(*other).ReadPlanBytes(Bytes(input));
    EXPECT_EQ(other->TimeSpaceItems().Count(), 0);
    EXPECT_EQ(Text(Written(*other)), input);
}

TEST_F(TimeSpaceFileTest, AnItemWhoseBarIsUnknownIsKeptWithoutABar)
{
    BuildRoad();
    QString input = Text(Written(m_document));
    // The earthwork's item now names a serial that belongs to neither bar, which leaves the
    // earthwork itself without an item.
    input = WithLine(input, QStringLiteral("TSParent1="), QStringLiteral("123,5"));
    auto loaded = Read(Bytes(input));
    // The unknown item stays, the earthwork bar gets an item of its own at the end.
    ASSERT_EQ(loaded->TimeSpaceItems().Count(), 3);
    EXPECT_EQ(loaded->TimeSpaceItems().GetItem(0)->Bar(), nullptr);
    const QString again = Text(Written(*loaded));
    // An item without a bar is written with parent 0; the serial it was read with is not kept.
    EXPECT_TRUE(again.contains(QStringLiteral("TSParent1=0\r\n")));
}

} // namespace
