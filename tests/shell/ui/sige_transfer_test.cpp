/*
 * Exercises the handover of a schedule's flagged bars to a new SiGe plan, from picking the bars to
 * opening the written file. One group of tests calls CollectSiGeTransferBars and
 * TransferToSiGePlan directly, on schedules built in code or written as text, and reads the result
 * back from disk. The other group triggers the action in the real main window and answers the
 * dialog from a handler, which has to be registered before the trigger because the dialog is
 * modal. Both groups work in the fixture's plans folder, where the new plan appears beside the
 * schedule. Plan headers are held outside the documents, so they are detached before they go out
 * of scope.
 */
#include "shell/ui/frm_sige_transfer.h"

#include "dialog_test_support.h"
#include "document/commands/bar_edit_commands.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "foundation/file_lookup.h"
#include "plan_window_fixture.h"
#include "shell/ui/main_actions.h"
#include "shell/sige_transfer.h"
#include "shell/ui/sister_programs.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <map>

namespace
{

// A schedule made in code on the shipped schedule profile, with a header as a plan window has.
class SiGeTransferSchedule
{
public:
    // Nothing is written to disk here. The file name still matters, because the transfer derives
    // the folder and name of the new plan from it.
    SiGeTransferSchedule(const QString &sysData, const QString &fileName)
    {
        m_document.SetDataFolder(sysData);
        m_document.ProfileFile = FindInFolder(sysData, QStringLiteral("ZIVIZAV.KVF"));
        m_document.LoadProfile(m_document.ProfileFile);
        m_document.Title = QStringLiteral("Rohbau");
        m_document.SetProjectStart(EncodeDateTime(2025, 3, 1, 0, 0, 0));
        m_document.SetProjectEnd(EncodeDateTime(2025, 12, 31, 0, 0, 0));
        m_document.SetPlanHeader(&m_header);
        m_document.SetFileName(fileName);
    }
    // The document holds a bare pointer to m_header, so the link is cut before either member is
    // destroyed.
    ~SiGeTransferSchedule() { m_document.SetPlanHeader(nullptr); }

    // A bar in the row of the first layer with its activity text.
    TKX_BarNode *Bar(int row, const QString &text, TKX_BarKind kind = bkStandard, TKX_BarNode *parent = nullptr,
                     bool flagged = false)
    {
        // Grows the row count on demand and leaves it alone otherwise, so bars may be added with
        // gaps or out of row order.
        if (m_document.RowCount() < row)
            m_document.SetRowCount(row);
        TKX_BarNode *bar = m_document.Layers().GetItem(0)->Bars().AddBar();
        bar->SetRow(row);
        // Dates count in days, so adding the row gives bars in different rows different starts:
        // row 4 begins on 7 March at 7:00 and ends two days later, on 9 March at 7:00.
        bar->StartDate = EncodeDateTime(2025, 3, 3, 7, 0, 0) + row;
        bar->EndDate = bar->StartDate + 2;
        bar->Duration = 3;
        bar->SetActivityText(text);
        bar->SetBarStyle(kind);
        // Sets the flag on the bar itself, without going through an edit command. A child of a
        // flagged group therefore stays unflagged unless the caller asks for it.
        bar->SiGeRelevant = flagged;
        if (parent)
            bar->SetParentBar(parent);
        return bar;
    }

    TKX_BarDocument &Document() { return m_document; }

private:
    // Declared before the document so that it is destroyed after it, members being destroyed in
    // reverse order.
    TKX_PlanHeader m_header;
    TKX_BarDocument m_document;
};

// Turns a bar list into its activity texts in list order, so a test can compare content and order
// in a single string.
QStringList SiGeTransferTexts(const std::vector<TKX_BarNode *> &bars)
{
    QStringList texts;
    for (const TKX_BarNode *bar : bars)
        texts << bar->GetActivityPlainText();
    return texts;
}

class SiGeTransferTest : public PlanWindowFixture
{
protected:
    // The system data the fixture installed.
    QString SysData() const { return ProgramPath(QStringLiteral("SysData")); }

    // The bar of the active layer with the activity text.
    static TKX_BarNode *BarNamed(TKX_BarDocument &document, const QString &text)
    {
        // The first exact, case-sensitive match wins. The layer's collection keeps ownership of
        // the bar, and an unknown text gives null, which callers have to check before using the
        // result.
        for (const auto &bar : document.GetActiveLayer()->Bars())
            if (bar->GetActivityPlainText() == text)
                return bar.get();
        return nullptr;
    }

    // A file that cannot be opened gives the same empty result as an empty file, so a caller
    // comparing two reads must also check that the bytes are not empty.
    static QByteArray FileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the building-shell example in the real main window with the health-and-safety
    // program's folder known; its window.
    TfrmPlan &OpenShellPlanForTransfer()
    {
        // The folder is put into the state after the plan is open, so the actions have to be
        // updated by hand. Without that the action would stay disabled, and triggering a disabled
        // action does nothing.
        TfrmPlan &window = OpenExamplePlan();
        m_state->SalvanaFolder = m_root + QStringLiteral("/Salvana/");
        m_window->Actions().UpdateMainActions();
        return window;
    }

    // Looks the action up by its object name; null if the main window has no action of that name.
    QAction *TransferAction() const { return m_window->findChild<QAction *>(QStringLiteral("acSiGeFromZVZ")); }
};

} // namespace

TEST_F(SiGeTransferTest, CollectingTakesParentsFirstAndTheChildrenOfAFlaggedGroupWithoutChangingTheSchedule)
{
    SiGeTransferSchedule schedule(SysData(), m_plans + QStringLiteral("/Rohbau.kvd"));
    // A flagged group whose children carry no flag, an unflagged group with one flagged child,
    // a flagged group with a flagged child (nothing taken along), a lone flagged bar.
    TKX_BarNode *site = schedule.Bar(1, QStringLiteral("Baustelle"), bkGroup, nullptr, true);
    // Kept in a variable because its flag is checked again at the end: being taken along must not
    // mark the bar in the schedule itself.
    TKX_BarNode *fence = schedule.Bar(2, QStringLiteral("Bauzaun"), bkStandard, site);
    TKX_BarNode *crane = schedule.Bar(3, QStringLiteral("Kran"), bkStandard, site);
    // Not flagged itself, but needed as the parent of Baugrube. It brings in no other children, so
    // Oberboden stays out.
    TKX_BarNode *earth = schedule.Bar(4, QStringLiteral("Erdarbeiten"), bkGroup);
    schedule.Bar(5, QStringLiteral("Oberboden"), bkStandard, earth);
    schedule.Bar(6, QStringLiteral("Baugrube"), bkStandard, earth, true);
    // One flagged child is enough to stop the group from taking the rest along: Wand Süd is
    // collected, Wand Nord is not.
    TKX_BarNode *walls = schedule.Bar(7, QStringLiteral("Wände"), bkMulti, nullptr, true);
    schedule.Bar(8, QStringLiteral("Wand Nord"), bkStandard, walls);
    schedule.Bar(9, QStringLiteral("Wand Süd"), bkStandard, walls, true);
    schedule.Bar(10, QStringLiteral("Dach"), bkStandard, nullptr, true);
    // A flagged child that stands in the collection before its flagged group: the group is
    // listed once, as the child's parent.
    TKX_BarNode *stairs = schedule.Bar(12, QStringLiteral("Treppe"), bkStandard, nullptr, true);
    TKX_BarNode *stairwell = schedule.Bar(11, QStringLiteral("Treppenhaus"), bkGroup, nullptr, true);
    // The parent can only be set now, since the group was made after its child. That puts the
    // child first in the collection although its row, 12, lies below the group's row 11.
    stairs->SetParentBar(stairwell);

    // Taken after the schedule is complete, so that a difference later on can come only from the
    // collecting.
    const int changes = schedule.Document().ChangeCount();
    const TKX_SiGeTransferList list = CollectSiGeTransferBars(schedule.Document());
    // Ten of the twelve bars are listed, without Oberboden and Wand Nord. Each parent stands
    // before its children, which is what lets the transfer refer to a parent row already given
    // out.
    EXPECT_EQ(SiGeTransferTexts(list.Bars).join(QLatin1Char('|')),
              QStringLiteral("Baustelle|Bauzaun|Kran|Erdarbeiten|Baugrube|Wände|Wand Süd|Dach|Treppenhaus|Treppe"));
    // Holds just the unflagged children that came in through their flagged group. Erdarbeiten is
    // unflagged too, but it is there as a parent and so is not counted here.
    EXPECT_EQ(SiGeTransferTexts(list.TakenAlong).join(QLatin1Char('|')), QStringLiteral("Bauzaun|Kran"));
    // The schedule keeps its own flags.
    EXPECT_FALSE(fence->SiGeRelevant);
    EXPECT_FALSE(crane->SiGeRelevant);
    EXPECT_EQ(schedule.Document().ChangeCount(), changes);
}

TEST_F(SiGeTransferTest, TheNewPlanIsNamedAfterTheScheduleWithTheFirstFreeNumber)
{
    const QString folder = m_plans;
    struct Case {
        QStringList present;
        const char *expected;
    };
    // The files present before the call, and the name expected. The plain name is tried first,
    // then _1, then _2.
    const Case cases[] = {
        {{}, "SiGePlan Rohbau.kvd"},
        {{QStringLiteral("SiGePlan Rohbau.kvd")}, "SiGePlan Rohbau_1.kvd"},
        // Another letter case counts as the same file.
        {{QStringLiteral("sigeplan rohbau.KVD"), QStringLiteral("SiGePlan Rohbau_1.kvd")}, "SiGePlan Rohbau_2.kvd"},
    };
    for (const Case &c : cases) {
        // Starts from an empty folder in every round, or the files of the previous case would take
        // up names. The call removes the folder itself too, hence the mkpath after it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &name : c.present)
            ASSERT_TRUE(WriteTextFileLines(folder + QLatin1Char('/') + name, {QStringLiteral("x")}));
        // The schedule is called Rohbau.v2.kvd, yet the new name uses Rohbau alone: the part from
        // the first dot on is dropped. The schedule file need not exist for this.
        EXPECT_EQ(SiGePlanFileName(folder + QStringLiteral("/Rohbau.v2.kvd")),
                  folder + QLatin1Char('/') + QLatin1String(c.expected));
    }
}

TEST_F(SiGeTransferTest, TheTransferWritesCopiesInRowsFromOneOnTheSiGeProfile)
{
    // The rows 4, 9 and 12 leave gaps on purpose, so that the renumbering to 1, 2 and 3 shows in
    // the new plan.
    SiGeTransferSchedule schedule(SysData(), m_plans + QStringLiteral("/Rohbau.kvd"));
    TKX_BarNode *earth = schedule.Bar(4, QStringLiteral("Erdarbeiten"), bkGroup);
    TKX_BarNode *pit = schedule.Bar(9, QStringLiteral("Baugrube"), bkStandard, earth, true);
    pit->SetColor(0x00FF00);
    pit->SetTotalAmount(1234.5);
    pit->FieldValues().FindByName(QStringLiteral("Spalte9"))->SetValue(QStringLiteral("Erdbau Kühn"));
    schedule.Bar(12, QStringLiteral("Dach"), bkMilestone, nullptr, true);

    // Two bars are flagged, but the list has three, because Baugrube brings its unflagged group
    // Erdarbeiten along.
    const TKX_SiGeTransferList list = CollectSiGeTransferBars(schedule.Document());
    // Declared before the target document, which is given this header during the transfer and must
    // not outlive it while attached.
    TKX_PlanHeader header;
    TKX_BarDocument target;
    std::vector<int> positions;
    ASSERT_TRUE(TransferToSiGePlan(schedule.Document(), list, target, header, SysData(),
                                   [&positions](int position) { positions.push_back(position); }));
    // The copy holds the schedule's values exactly.
    const TKX_BarNode *copy = target.GetActiveLayer()->Bars().GetItem(1);
    EXPECT_EQ(copy->Serial(), pit->Serial());
    EXPECT_EQ(copy->Color, TColor(0x00FF00));
    EXPECT_EQ(copy->Costs, 1234.5);
    EXPECT_EQ(copy->StartDate, pit->StartDate);
    EXPECT_EQ(copy->EndDate, pit->EndDate);
    EXPECT_EQ(copy->Duration, pit->Duration);
    // Detaches the header from the target; the header itself stays filled and still gives the file
    // name below.
    target.SetPlanHeader(nullptr);
    // One call for each of the three bars with its position counted from 0, then a closing 0 that
    // sets the progress back.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 0}));
    const QString file = m_plans + QStringLiteral("/SiGePlan Rohbau.kvd");
    EXPECT_EQ(header.FileName(), file);
    // The transfer must leave no lock file behind, or the new plan would look as if it were in use
    // when it is opened.
    EXPECT_FALSE(QFileInfo::exists(m_plans + QStringLiteral("/SiGePlan Rohbau.lck")));

    // Reads the file into a fresh document, so the checks below cover what was written and not
    // what the target held in memory.
    TKX_BarDocument read;
    read.SetDataFolder(SysData());
    ASSERT_EQ(read.LoadFromFile(file), 0);
    // No plan window closes this document, so its lock file is removed by hand.
    read.DeleteLockFile();
    EXPECT_EQ(read.Profile().ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_EQ(read.Title, QStringLiteral("Rohbau"));
    const TKX_BarNodeItems &bars = read.GetActiveLayer()->Bars();
    ASSERT_EQ(bars.Count(), 3);
    // Rows count from 1; a parentRow of 0 stands for a bar without a parent.
    struct Expected {
        int row;
        const char *activity;
        TKX_BarKind kind;
        int parentRow;
        bool flagged;
    };
    const Expected expected[] = {
        {1, "Erdarbeiten", bkGroup, 0, false},
        {2, "Baugrube", bkStandard, 1, true},
        {3, "Dach", bkMilestone, 0, true},
    };
    for (const Expected &e : expected) {
        // Rows start at 1 and follow the order of the collection, so the bar of row 3 is item 2.
        const TKX_BarNode *bar = bars.GetItem(e.row - 1);
        const QString name = QLatin1String(e.activity);
        EXPECT_EQ(bar->Row, e.row) << e.activity;
        EXPECT_EQ(bar->GetActivityPlainText(), name);
        // The activity text has to arrive twice, as the activity and in the trade column of the
        // SiGe profile.
        EXPECT_EQ(bar->GetValueTextByLink(blkSiGeTrade, true), name);
        EXPECT_EQ(bar->Kind, e.kind) << e.activity;
        EXPECT_EQ(bar->ParentBar ? bar->ParentBar->Row : 0, e.parentRow) << e.activity;
        EXPECT_EQ(bar->SiGeRelevant, e.flagged) << e.activity;
    }
}

TEST_F(SiGeTransferTest, AProfileWithoutATradeColumnStillGetsTheActivity)
{
    // The shipped SiGe profile without its trade column (link 14).
    const QString profile = FindInFolder(SysData(), QString::fromLatin1(kSiGeProfileFile));
    QStringList lines = ReadTextFileLines(profile).value_or(QStringList());
    // Stops the test if the profile has no such line. The replacement would then change nothing
    // and the test would pass on a profile that still has its trade column. A profile that could
    // not be read gives an empty list and ends here too.
    ASSERT_TRUE(lines.contains(QStringLiteral("Link2=14")));
    lines.replaceInStrings(QStringLiteral("Link2=14"), QStringLiteral("Link2=0"));
    // Changes the fixture's installed profile, not the shipped one, and has to happen before the
    // transfer, which loads the profile from this folder.
    ASSERT_TRUE(WriteTextFileLines(profile, lines));
    SiGeTransferSchedule schedule(SysData(), m_plans + QStringLiteral("/Rohbau.kvd"));
    schedule.Bar(1, QStringLiteral("Dach"), bkStandard, nullptr, true);
    TKX_PlanHeader header;
    TKX_BarDocument target;
    ASSERT_TRUE(TransferToSiGePlan(schedule.Document(), CollectSiGeTransferBars(schedule.Document()), target, header,
                                   SysData()));
    const TKX_BarNode *bar = target.GetActiveLayer()->Bars().GetItem(0);
    EXPECT_EQ(bar->GetActivityPlainText(), QStringLiteral("Dach"));
    // Proves that the column really is gone, so the activity above cannot have come by way of the
    // trade field.
    EXPECT_EQ(bar->FieldByLink(blkSiGeTrade), nullptr);
    target.SetPlanHeader(nullptr);
}

// A schedule whose head carries working times of its own (Monday to Friday from 7:00) hands them
// to the new plan with its bar: the plan opened keeps the bar's times and minutes and writes the
// schedule's working times. A schedule without own times gives the plan its calendar's.
TEST_F(SiGeTransferTest, TheNewPlanKeepsTheSchedulesOwnWorkingTimes)
{
    const QString calendarTimes = QStringLiteral("8:00 - 12:00; 13:00 - 17:00");
    const QString earlyTimes = QStringLiteral("7:00 - 12:00; 12:30 - 16:30");
    QStringList ownLines, calendarLines;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        // Weekdays run from 1 for Sunday, so 2 to 6 are Monday to Friday. The weekend lines keep
        // the calendar's times in both lists.
        const bool workday = weekday >= 2 && weekday <= 6;
        ownLines << QStringLiteral("ARBEITSZEIT%1=%2").arg(weekday).arg(workday ? earlyTimes : calendarTimes);
        calendarLines << QStringLiteral("ARBEITSZEIT%1=%2").arg(weekday).arg(calendarTimes);
    }
    // The minutes follow from the times without the break: 7:00 to 12:00 and 12:30 to 16:30 make
    // 300 + 240 = 540, while 8:00 to 12:00 and 13:00 to 17:00 make 240 + 240 = 480.
    const struct {
        const char *name;
        QStringList headLines; // the schedule's own working times
        const char *start;
        const char *end;
        int minutes;
        QStringList written;
    } cases[] = {
        {"Frueh", ownLines, "07:00", "16:30", 540, ownLines},
        {"Kalender", {}, "08:00", "17:00", 480, calendarLines},
    };
    // Keeps the lines in file order, so the comparison also covers the order of the weekdays and
    // any line too many or too few.
    const auto workingTimeLines = [](const QString &path) {
        QStringList lines;
        for (const QString &line : ReadTextFileLines(path).value_or(QStringList()))
            if (line.startsWith(QLatin1String("ARBEITSZEIT")))
                lines << line;
        return lines;
    };
    // Tuesday 7 January 2025.
    const TDateTime day = EncodeDateTime(2025, 1, 7, 0, 0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString schedulePath = m_plans + QStringLiteral("/%1.kvd").arg(QLatin1String(c.name));
        // The schedule is written as text so that the working times can stand in its head or be
        // left out. The head lines go in before the first blank line, which ends the project
        // section; after it they would belong to a layer.
        ASSERT_TRUE(WriteTextFileLines(
            schedulePath,
            QStringList{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick Korvina"), QStringLiteral("Version=3.0"),
                        QStringLiteral("Computer=KORVINA"), QString(), QStringLiteral("[Projektkopf]"),
                        QStringLiteral("Projekt=Rohbau"), QStringLiteral("DatumVon=01.01.2025"),
                        QStringLiteral("DatumBis=28.02.2025"), QStringLiteral("Kalender=D_BW.cal"),
                        QStringLiteral("ProfilDatei=ZIVIZAV.KVF"), QStringLiteral("ZEILENZEHLER=10"),
                        QStringLiteral("ACTIVELAYER=0")} +
                c.headLines +
                QStringList{QString(), QStringLiteral("[Layer0]"), QStringLiteral("Name=Bauzeitenplan"), QString(),
                            QStringLiteral("[Item1_0]"), QStringLiteral("BalkenFarbe=255"),
                            QStringLiteral("BalkenVom=07.01.2025"), QStringLiteral("BalkenBis=07.01.2025"),
                            QStringLiteral("BalkenTimeVom=%1").arg(QLatin1String(c.start)),
                            QStringLiteral("BalkenTimeBis=%1").arg(QLatin1String(c.end)), QStringLiteral("BalkenDauer=1"),
                            QStringLiteral("BalkenDauerMin=%1").arg(c.minutes), QStringLiteral("BalkenTyp=0"),
                            QStringLiteral("BalkenSIGERelevant=1"), QString()}));
        // Each plan read with a header, as a plan window reads it.
        TKX_PlanHeader scheduleHeader, planHeader;
        TKX_BarDocument schedule;
        schedule.SetDataFolder(SysData());
        schedule.SetPlanHeader(&scheduleHeader);
        ASSERT_EQ(schedule.LoadFromFile(schedulePath), 0);
        schedule.DeleteLockFile();
        const TKX_BarNode *source = schedule.GetActiveLayer()->Bars().GetItem(0);
        // Makes sure the schedule itself was read with the expected minutes; otherwise a wrong
        // value in the new plan could not be blamed on the transfer.
        ASSERT_EQ(source->DurationMinutes, c.minutes);

        TKX_PlanHeader header;
        TKX_BarDocument made;
        ASSERT_TRUE(TransferToSiGePlan(schedule, CollectSiGeTransferBars(schedule), made, header, SysData()));
        made.SetPlanHeader(nullptr);
        schedule.SetPlanHeader(nullptr);
        // In the second case the schedule has no such lines, yet the new plan must contain seven,
        // filled from the calendar.
        EXPECT_EQ(workingTimeLines(header.FileName()).join(QLatin1Char('\n')).toStdString(),
                  c.written.join(QLatin1Char('\n')).toStdString());

        TKX_BarDocument plan;
        plan.SetDataFolder(SysData());
        plan.SetPlanHeader(&planHeader);
        ASSERT_EQ(plan.LoadFromFile(header.FileName()), 0);
        plan.DeleteLockFile();
        // True in both cases: since the new plan has the times written out, it counts as having
        // its own even when they came from the calendar.
        EXPECT_TRUE(planHeader.OwnWorkingTimes);
        ASSERT_EQ(plan.GetActiveLayer()->Bars().Count(), 1);
        const TKX_BarNode *bar = plan.GetActiveLayer()->Bars().GetItem(0);
        // Turns a clock time into a fraction of the day: 07:00 is 420 / 1440 = 0.2917 and 16:30 is
        // 990 / 1440 = 0.6875, added to the date.
        const auto at = [day](const char *time) {
            const QTime t = QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm"));
            return day + (t.hour() * 60 + t.minute()) / (24.0 * 60);
        };
        // The tolerance is in days, so 1e-6 is just under a tenth of a second. It absorbs
        // floating-point rounding but would catch a minute's difference.
        EXPECT_NEAR(bar->StartDate, at(c.start), 1e-6);
        EXPECT_NEAR(bar->EndDate, at(c.end), 1e-6);
        EXPECT_EQ(bar->DurationMinutes, c.minutes);
        plan.SetPlanHeader(nullptr);
    }
}

TEST_F(SiGeTransferTest, TheActionIsOfferedForWritableSchedulesWhenTheSafetyProgramIsKnown)
{
    struct Case {
        const char *folder;
        bool writable;
        bool siGePlan;
        bool offered;
    };
    // The first case meets the three conditions; each of the others breaks exactly one, so a
    // condition no longer looked at shows up as a single failing case.
    const Case cases[] = {
        {"/opt/salvana/", true, false, true},
        {"", true, false, false},
        {"/opt/salvana/", false, false, false},
        {"/opt/salvana/", true, true, false},
    };
    TfrmPlan &window = OpenExamplePlan();
    QAction *action = TransferAction();
    ASSERT_NE(action, nullptr);
    // The plan is open but no folder of the safety program has been set yet, so the action starts
    // out disabled.
    EXPECT_FALSE(action->isEnabled());
    // Remembered before the loop, because a case may overwrite the type and the others need the
    // plan's own one back.
    const QString profileType = window.BarDocument().Profile().ProfilType();
    for (const Case &c : cases) {
        m_state->SalvanaFolder = QLatin1String(c.folder);
        window.BarDocument().SetIsReadOnly(!c.writable);
        window.BarDocument().Profile().SetProfilType(c.siGePlan ? QStringLiteral("PT_SIGE") : profileType);
        // The three inputs were set directly, so the enabled state has to be worked out again
        // before it is read.
        m_window->Actions().UpdateMainActions();
        EXPECT_EQ(action->isEnabled(), c.offered) << c.folder << c.writable << c.siGePlan;
    }
}

TEST_F(SiGeTransferTest, TheBuildingShellPlanBecomesASiGePlanAndStaysByteForByteAsSaved)
{
    TfrmPlan &window = OpenShellPlanForTransfer();
    TKX_BarDocument &document = window.BarDocument();
    const QString scheduleFile = document.FileName();
    // The user flags the site set-up group and three activities in their properties.
    std::vector<TKX_BarNode *> flagged;
    for (const char *name : {"Baustelleneinrichtung", "Verbau einbringen", "Wasserhaltung", "Kran abbauen"}) {
        flagged.push_back(BarNamed(document, QString::fromUtf8(name)));
        ASSERT_NE(flagged.back(), nullptr) << name;
    }
    // Goes through the same edit command as the properties, which leaves the plan modified. The
    // next check relies on that: an unmodified plan would give the action nothing to save.
    ASSERT_FALSE(plan_commands::ApplyBarProperty(document, flagged, QStringLiteral("SIGEPOS"), QStringLiteral("1")).Refused);
    ASSERT_TRUE(document.IsModified());
    QByteArray saved;
    bool shown = false;
    // The handler runs while trigger() below is still waiting for the dialog, so it may capture
    // locals by reference. The flag is needed because the checks in here would be skipped without
    // notice if no dialog came up.
    OnNextDialog<TfrmSiGeTransfer>([&](TfrmSiGeTransfer &dialog) {
        shown = true;
        // The plan was saved before the dialog showed.
        saved = FileBytes(scheduleFile);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Übergabe in SiGe-Plan"));
        EXPECT_EQ(dialog.CurrentPage(), TfrmSiGeTransfer::TransferPage);
        // Four flags make 12 positions: the site group with its six unflagged children is 7,
        // Verbau einbringen and Wasserhaltung with their group Erdarbeiten are 3, Kran abbauen
        // with its group Abschluss is 2.
        EXPECT_EQ(dialog.TransferText()->text(),
                  QStringLiteral("Es wurden 12 Positionen zur Übergabe in den SiGe-Plan markiert. Bitte klicken Sie "
                                 "auf \"Übergabe\" um den SiGe Plan zu erzeugen."));
        EXPECT_TRUE(dialog.TransferButton()->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("sige_transfer_ready"));
        // Writes the file before the click returns, so the finish page can be checked straight
        // away.
        QTest::mouseClick(dialog.TransferButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.CurrentPage(), TfrmSiGeTransfer::FinishPage);
        EXPECT_EQ(dialog.FinishText()->text(),
                  QStringLiteral("Die Datei:\r\n\r\n<%1/SiGePlan rohbau-lindenstrasse.kvd>\r\n\r\nwurde erfolgreich "
                                 "erstellt. Wenn Sie wünschen, dann können Sie die Datei sofort laden.")
                      .arg(m_plans));
        EXPECT_EQ(dialog.TransferButton()->text(), QStringLiteral("Datei ö&ffnen"));
        // One less than the 12 bars, because the transfer reports positions counted from 0.
        EXPECT_EQ(dialog.Progress()->maximum(), 11);
        SaveScreenshot(dialog, QStringLiteral("sige_transfer_finished"));
        // The same button now has a second job: on the finish page it opens the new plan.
        QTest::mouseClick(dialog.TransferButton(), Qt::LeftButton);
    });
    TransferAction()->trigger();
    ASSERT_TRUE(shown);

    // The schedule: saved once, not changed by the transfer (its children keep their flags).
    EXPECT_FALSE(saved.isEmpty());
    // Equal bytes mean that the file was not written again after the save that came before the
    // dialog.
    EXPECT_EQ(FileBytes(scheduleFile), saved);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(BarNamed(document, QStringLiteral("Bauzaun stellen"))->SiGeRelevant);

    // The new plan is open in its own window.
    TfrmPlan *opened = m_window->CurrentPlanForm();
    // The schedule's window stays open beside the new one, so the references to it and its
    // document remain usable for the comparisons below.
    ASSERT_NE(opened, &window);
    ASSERT_NE(opened, nullptr);
    TKX_BarDocument &plan = opened->BarDocument();
    EXPECT_EQ(plan.FileName(), m_plans + QStringLiteral("/SiGePlan rohbau-lindenstrasse.kvd"));
    EXPECT_EQ(plan.GetPlanType(), 1);
    EXPECT_EQ(plan.Profile().ProfilName(), QStringLiteral("SiGe-Plan"));
    EXPECT_EQ(plan.Title, document.Title);
    struct Row {
        const char *activity;
        TKX_BarKind kind;
        int parentRow;
    };
    // The expected plan in row order. The third value is the row of the parent, so 8 points to
    // Erdarbeiten and 11 to Abschluss, with 0 for a bar at the top level.
    const Row rows[] = {
        {"Baustelleneinrichtung", bkGroup, 0},
        {"Bauzaun stellen", bkStandard, 1},
        {"Baustrom und Bauwasser", bkStandard, 1},
        {"Kran aufstellen", bkStandard, 1},
        {"Container stellen", bkStandard, 1},
        {"Lagerflächen befestigen", bkStandard, 1},
        {"Baustelleneinrichtung abgenommen", bkMilestone, 1},
        {"Erdarbeiten", bkGroup, 0},
        {"Verbau einbringen", bkStandard, 8},
        {"Wasserhaltung", bkStandard, 8},
        {"Abschluss", bkGroup, 0},
        {"Kran abbauen", bkStandard, 11},
    };
    const TKX_BarNodeItems &bars = plan.GetActiveLayer()->Bars();
    ASSERT_EQ(bars.Count(), int(std::size(rows)));
    // Takes rows counted from 1 and gives the start of the first and the end of the last. This
    // equals the span of a group only as long as its first child starts earliest and its last
    // child ends latest, as in this example.
    const auto span = [&bars](int first, int last) {
        return std::pair(bars.GetItem(first - 1)->StartDate, bars.GetItem(last - 1)->EndDate);
    };
    EXPECT_EQ(std::pair(bars.GetItem(0)->StartDate, bars.GetItem(0)->EndDate), span(2, 7));
    EXPECT_EQ(std::pair(bars.GetItem(7)->StartDate, bars.GetItem(7)->EndDate), span(9, 10));
    EXPECT_EQ(std::pair(bars.GetItem(10)->StartDate, bars.GetItem(10)->EndDate), span(12, 12));
    for (int i = 0; i < bars.Count(); ++i) {
        const TKX_BarNode *bar = bars.GetItem(i);
        const Row &row = rows[i];
        const QString name = QString::fromUtf8(row.activity);
        // Pairs the bars by activity text and takes the first match, so the texts used here have
        // to be unique in the example plan.
        const TKX_BarNode *source = BarNamed(document, name);
        ASSERT_NE(source, nullptr) << row.activity;
        EXPECT_EQ(bar->Row, i + 1) << row.activity;
        EXPECT_EQ(bar->GetActivityPlainText(), name);
        EXPECT_EQ(bar->GetValueTextByLink(blkSiGeTrade, true), name);
        EXPECT_EQ(bar->Kind, row.kind) << row.activity;
        EXPECT_EQ(bar->ParentBar ? bar->ParentBar->Row : 0, row.parentRow) << row.activity;
        // The group bars brought along as parents keep their own (missing) flag.
        EXPECT_EQ(bar->SiGeRelevant, row.activity != std::string("Erdarbeiten") && row.activity != std::string("Abschluss"))
            << row.activity;
        // A group spans the children it has in the new plan; the others keep their dates.
        if (row.kind != bkGroup) {
            EXPECT_EQ(bar->StartDate, source->StartDate) << row.activity;
            EXPECT_EQ(bar->EndDate, source->EndDate) << row.activity;
        }
        // Every trade differs: no bar continues another's run.
        EXPECT_EQ(bar->SiGeParent(), nullptr) << row.activity;
    }
    SaveScreenshot(*opened, QStringLiteral("sige_transfer_new_plan"));
}

TEST_F(SiGeTransferTest, NothingFlaggedShowsTheInstructionAndCancelWritesNothing)
{
    TfrmPlan &window = OpenShellPlanForTransfer();
    const QString scheduleFile = window.BarDocument().FileName();
    bool shown = false;
    OnNextDialog<TfrmSiGeTransfer>([&](TfrmSiGeTransfer &dialog) {
        shown = true;
        // With nothing to hand over the dialog starts on the error page and does not pass through
        // the transfer page.
        EXPECT_EQ(dialog.CurrentPage(), TfrmSiGeTransfer::ErrorPage);
        EXPECT_TRUE(dialog.ErrorText()->text().startsWith(
            QStringLiteral("Sie haben in dem Zivizavenplan:\r\n\r\n<%1>\r\n\r\nkeine Positionen als SiGe Position "
                           "markiert.")
                .arg(scheduleFile)));
        EXPECT_FALSE(dialog.TransferButton()->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("sige_transfer_nothing"));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    TransferAction()->trigger();
    ASSERT_TRUE(shown);
    // Cancelling must leave no new plan in the folder, whatever number its name would have had.
    EXPECT_EQ(QDir(m_plans).entryList({QStringLiteral("SiGePlan*")}, QDir::Files), QStringList());
    EXPECT_EQ(m_window->PlanWindows().size(), 1);

    // Flagged, but cancelled on the ready page: still no file.
    TKX_BarDocument &document = window.BarDocument();
    // Continues in the same window, now with one flagged bar, so the dialog opens on its transfer
    // page.
    ASSERT_FALSE(plan_commands::ApplyBarProperty(document, {BarNamed(document, QStringLiteral("Kran abbauen"))},
                                                 QStringLiteral("SIGEPOS"), QStringLiteral("1"))
                     .Refused);
    OnNextDialog<TfrmSiGeTransfer>([](TfrmSiGeTransfer &dialog) {
        EXPECT_EQ(dialog.CurrentPage(), TfrmSiGeTransfer::TransferPage);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    TransferAction()->trigger();
    EXPECT_EQ(QDir(m_plans).entryList({QStringLiteral("SiGePlan*")}, QDir::Files), QStringList());
    EXPECT_EQ(m_window->PlanWindows().size(), 1);
}

TEST_F(SiGeTransferTest, AScheduleLeftModifiedByACancelledSaveShowsNoDialog)
{
    TfrmPlan &window = OpenShellPlanForTransfer();
    TKX_BarDocument &document = window.BarDocument();
    // The change is what makes the action want to save first; the test depends on that save being
    // asked for.
    ASSERT_FALSE(plan_commands::ApplyBarProperty(document, {BarNamed(document, QStringLiteral("Kran abbauen"))},
                                                 QStringLiteral("SIGEPOS"), QStringLiteral("1"))
                     .Refused);
    // The plan was never saved under a name of its own: the save asks for one, and the user cancels.
    document.SetFileName(m_plans + QStringLiteral("/NONAME.KVD"));
    // An empty answer stands for the user cancelling the request for a file name.
    m_saveName.clear();
    bool shown = false;
    // Looked for once: a dialog that showed would be in front when the timer fires.
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<TfrmSiGeTransfer *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    TransferAction()->trigger();
    EXPECT_FALSE(shown);
    // The cancelled save must leave the change pending.
    EXPECT_TRUE(document.IsModified());
    // With no dialog the timer is still waiting here. It is run now because it refers to a local
    // variable that is gone once the test returns.
    QApplication::processEvents();
}

TEST_F(SiGeTransferTest, APlanThatCannotBeWrittenIsToldOnTheErrorPage)
{
    TfrmPlan &window = OpenShellPlanForTransfer();
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_FALSE(plan_commands::ApplyBarProperty(document, {BarNamed(document, QStringLiteral("Kran abbauen"))},
                                                 QStringLiteral("SIGEPOS"), QStringLiteral("1"))
                     .Refused);
    bool shown = false;
    OnNextDialog<TfrmSiGeTransfer>([&](TfrmSiGeTransfer &dialog) {
        shown = true;
        // The schedule's folder went away after the schedule was saved.
        ASSERT_TRUE(QDir(m_plans).removeRecursively());
        QTest::mouseClick(dialog.TransferButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.CurrentPage(), TfrmSiGeTransfer::ErrorPage);
        EXPECT_EQ(dialog.ErrorText()->text(),
                  QStringLiteral("Die Datei\r\n\r\n<%1/SiGePlan rohbau-lindenstrasse.kvd>\r\n\r\nkonnte nicht erstellt "
                                 "werden. Es trat ein unbekannter Fehler auf.")
                      .arg(m_plans));
        // After a failure the dialog offers no second attempt; cancelling is the way out.
        EXPECT_FALSE(dialog.TransferButton()->isEnabled());
        SaveScreenshot(dialog, QStringLiteral("sige_transfer_failed"));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    TransferAction()->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_window->PlanWindows().size(), 1);
    // The save said why.
    const auto told = Messages();
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back().text.startsWith(
        QStringLiteral("Fehler beim Speichern der Datei %1/SiGePlan rohbau-lindenstrasse.kvd !").arg(m_plans)))
        << told.back().text.toStdString();
}

// The shipped health-and-safety example is the Kita schedule handed over: every activity of the
// schedule flagged "SiGe Position" and transferred, the fencing (of the site and of the pit) and
// the fall protection that several trades use coordinated under one symbol each. KORVINA_WRITE_EXAMPLES=1 writes it anew
// after the transfer has changed; otherwise the shipped file must hold what the transfer makes.
TEST_F(SiGeTransferTest, TheShippedHealthAndSafetyExampleIsTheKitaScheduleHandedOver)
{
    const QString schedulePath = m_plans + QStringLiteral("/sige-kita-muehlbach.kvd");
    // Works on a copy in the plans folder, as the new plan is written beside its schedule and the
    // examples folder must not receive it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/examples/sige-kita-muehlbach.kvd"), schedulePath));
    // Each plan with a header, as a plan window reads it.
    TKX_PlanHeader scheduleHeader, planHeader, exampleHeader;
    TKX_BarDocument schedule;
    schedule.SetDataFolder(SysData());
    schedule.SetPlanHeader(&scheduleHeader);
    ASSERT_EQ(schedule.LoadFromFile(schedulePath), 0);
    schedule.DeleteLockFile();
    QStringList activities;
    for (const auto &bar : schedule.GetActiveLayer()->Bars()) {
        // Flags the bars in memory without saving. With every bar flagged, the transfer has nobody
        // to take along and no parent to add, so the new plan should list exactly these
        // activities.
        bar->SiGeRelevant = true;
        activities << bar->GetActivityPlainText();
    }
    // Guards the comparison at the end, which two empty lists would also pass.
    ASSERT_GT(activities.size(), 5);
    TKX_PlanHeader header;
    TKX_BarDocument made;
    ASSERT_TRUE(TransferToSiGePlan(schedule, CollectSiGeTransferBars(schedule), made, header, SysData()));
    made.SetPlanHeader(nullptr);
    schedule.SetPlanHeader(nullptr);
    const QString madePath = m_plans + QStringLiteral("/SiGePlan sige-kita-muehlbach.kvd");
    ASSERT_EQ(header.FileName(), madePath);

    // The symbols as the coordination dialog sets them: shape word and colour.
    const QString site = QStringLiteral("QUADRAT;255");
    const QString edge = QStringLiteral("KREIS;32768");
    TKX_BarDocument plan;
    plan.SetDataFolder(SysData());
    plan.SetPlanHeader(&planHeader);
    ASSERT_EQ(plan.LoadFromFile(madePath), 0);
    // Maps an activity text to the symbol its bar should carry. It is built from the plan just
    // made, so both the writing and the checking below use the same assignment.
    std::map<QString, QString> symbols;
    for (const auto &bar : plan.GetActiveLayer()->Bars()) {
        const QString text = bar->GetActivityPlainText();
        // Groups and milestones get no symbol, even if their text begins with one of the words
        // below.
        if (bar->Kind != bkStandard)
            continue;
        if (text.startsWith(QStringLiteral("Baustelle absichern")) || text.startsWith(QStringLiteral("Baugrubensicherung")))
            symbols[text] = site;
        else if (text.startsWith(QStringLiteral("Absturzsicherung")) || text.startsWith(QStringLiteral("Seitenschutz")))
            symbols[text] = edge;
    }
    const QString shipped = QStringLiteral(KORVINA_SOURCE_DIR "/examples/SiGePlan sige-kita-muehlbach.kvd");
    // An unset variable counts as 0, so an ordinary test run leaves the source tree untouched.
    // After writing, the test goes on and checks the file it has just written.
    if (qEnvironmentVariableIntValue("KORVINA_WRITE_EXAMPLES") == 1) {
        for (const auto &bar : plan.GetActiveLayer()->Bars())
            if (const auto found = symbols.find(bar->GetActivityPlainText()); found != symbols.end())
                bar->SetCoordination(found->second);
        plan.DocumentChanged();
        ASSERT_EQ(plan.SaveToFile(shipped), TKX_SaveResult::Saved);
    }
    plan.DeleteLockFile();
    plan.SetPlanHeader(nullptr);

    TKX_BarDocument example;
    example.SetDataFolder(SysData());
    example.SetPlanHeader(&exampleHeader);
    // The shipped plan is loaded from a copy under another name, so it does not clash with the
    // plan made above and nothing is created beside the original.
    const QString copy = m_plans + QStringLiteral("/beispiel.kvd");
    ASSERT_TRUE(QFile::copy(shipped, copy));
    ASSERT_EQ(example.LoadFromFile(copy), 0);
    example.DeleteLockFile();
    // Compared in upper case because the letter case of the profile's file name is of no
    // importance here.
    EXPECT_EQ(QFileInfo(exampleHeader.ProfileFile()).fileName().toUpper(), QStringLiteral("!SIGEPLN.KVF"));
    EXPECT_EQ(example.Profile().ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_EQ(example.GetPlanType(), 1);
    QStringList handedOver;
    int sites = 0, edges = 0;
    for (const auto &bar : example.GetActiveLayer()->Bars()) {
        handedOver << bar->GetActivityPlainText();
        const auto found = symbols.find(bar->GetActivityPlainText());
        // Works in both directions: a bar in the map must have its symbol, and a bar outside it
        // must have none.
        EXPECT_EQ(bar->CoordinationText(), found == symbols.end() ? QString() : found->second)
            << bar->GetActivityPlainText().toStdString();
        sites += bar->CoordinationText() == site ? 1 : 0;
        edges += bar->CoordinationText() == edge ? 1 : 0;
    }
    // Equal lists also prove the order, which the transfer keeps only if the schedule already has
    // its groups before their children.
    EXPECT_EQ(handedOver, activities) << "every activity of the schedule, in its order";
    // The counts catch what the loop cannot: if an activity were renamed, its text would no longer
    // match a prefix, and a bar without a symbol would pass unnoticed.
    EXPECT_EQ(sites, 2) << "a facility used by several trades";
    EXPECT_EQ(edges, 2);
    example.SetPlanHeader(nullptr);
}
