/*
 * Drives the dialog for new plans and plan properties with key strokes and mouse clicks, then
 * reads back its fields, its result code and the plan header it fills. Most tests get a shown,
 * active dialog from Open, choose or type values, press Ok or Escape and look at PlanHeader and at
 * the log of the scripted prompt, where the warnings end up. The dialog starts from proposed
 * values, from an existing header through LoadFromHeader, or from a model plan through
 * TakeTemplate. Calendars, profiles and settings come from the program's own system data, so the
 * expected file names must exist there.
 */
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_settings.h"
#include "shell/ui/frm_new_doc.h"

#include "common/layout_check.h"
#include "common/test_support.h"
#include "dialog_test_support.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_storage.h"
#include "document/support/bar_test_fixture.h"
#include "shell/program_settings.h"
#include "shell/user_settings.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dialog over the program's own system data, on a plan of the fixture (a frame from March to
// June 2024 with one bar from 10 to 16 April).
class NewDocDialogTest : public BarFixture
{
protected:
    NewDocDialogTest()
    {
        // The closing slash is needed because tests build a file's path by appending its name
        // directly.
        m_folders.SysData = testsupport::programDataDir() + QStringLiteral("/SysData/");
        m_folders.StdProject = m_dir.path();
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        // Five working days from Wednesday 10 April skip the weekend of the 13th and 14th and end
        // on Tuesday the 16th. The property checks rely on these two dates.
        NewBar(Day(4, 10), 5);
    }

    std::unique_ptr<TfrmNewDoc> Open()
    {
        auto dialog = std::make_unique<TfrmNewDoc>(m_folders, m_user);
        dialog->show();
        dialog->activateWindow();
        // Focus needs an active window: without one there is no focus widget, and fields that take
        // their value when they are left would not do so.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Types a date over the edit's text as a user does, key by key.
    static void TypeDate(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // With the old text selected, the first key replaces it. The edit then passes through
        // every partial date before the full one stands there, and the dialog sees each of them.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The box keeps the full path as item data; the name alone does not depend on where the system
    // data lies.
    static QString FileOf(const QComboBox *box) { return QFileInfo(box->currentData().toString()).fileName(); }

    // These members outlive the dialogs, which are locals of the tests and are built from
    // m_folders and m_user.
    QTemporaryDir m_dir;
    TKX_ProgramFolders m_folders;
    TKX_UserSettings m_user;
};

TEST_F(NewDocDialogTest, ProposesTheTwelveMonthsFromTheCurrentOneAndTheStandardFiles)
{
    // The period runs from the first of the current month to the day before that month begins
    // again, a year later: 17 March 2024 gives 1 March 2024 to 28 February 2025. 31 January checks
    // that a late day does not push the start into another month.
    const struct {
        TDateTime today;
        const char *start;
        const char *end;
    } cases[] = {
        {EncodeDate(2024, 3, 17), "01.03.2024", "28.02.2025"},
        {EncodeDate(2024, 1, 31), "01.01.2024", "31.12.2024"},
    };
    for (const auto &c : cases) {
        // The clock must be set before the dialog is built, since the constructor makes the
        // proposal. The added half day is noon and must not show in the dates.
        m_clock.Set(c.today + 0.5);
        TfrmNewDoc dialog(m_folders, m_user);
        EXPECT_EQ(dialog.StartEdit()->text(), QLatin1String(c.start));
        EXPECT_EQ(dialog.EndEdit()->text(), QLatin1String(c.end));
        EXPECT_TRUE(dialog.ActiveCheck()->isChecked());
        // The calendar's file name is compared without regard to case.
        EXPECT_EQ(FileOf(dialog.CalendarBox()).toUpper(), QStringLiteral("D_BW.CAL"));
        EXPECT_EQ(FileOf(dialog.ProfileBox()), QStringLiteral("ZIVIZAV.KVF"));
        EXPECT_EQ(FileOf(dialog.SettingFileBox()), QStringLiteral("BRENT.SET"));
        EXPECT_FALSE(dialog.RoutePageVisible());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neue Projektdatei"));
    }
}

TEST_F(NewDocDialogTest, OkStoresTheTypedHeader)
{
    auto dialog = Open();
    EXPECT_EQ(QApplication::focusWidget(), dialog->TitleEdit());
    QTest::keyClicks(dialog->TitleEdit(), QStringLiteral("Rohbau Nord"));
    QTest::keyClicks(dialog->LeaderEdit(), QStringLiteral("Meier"));
    // The start goes first. Each finished date is checked against the other: 1 May lies before the
    // proposed end and 30 September after the new start, so neither brings a warning.
    TypeDate(dialog->StartEdit(), QStringLiteral("01.05.2024"));
    TypeDate(dialog->EndEdit(), QStringLiteral("30.09.2024"));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), TfrmNewDoc::mrOk);
    const TKX_PlanHeader &h = dialog->PlanHeader();
    EXPECT_EQ(h.Title(), QStringLiteral("Rohbau Nord"));
    EXPECT_EQ(h.ProjectLeader(), QStringLiteral("Meier"));
    EXPECT_EQ(h.StartDate(), EncodeDate(2024, 5, 1));
    EXPECT_EQ(h.EndDate(), EncodeDate(2024, 9, 30));
    EXPECT_EQ(QFileInfo(h.ProfileFile()).fileName(), QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(QFileInfo(h.SettingFile()).fileName(), QStringLiteral("BRENT.SET"));
    EXPECT_TRUE(h.ProjectActive());
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(NewDocDialogTest, PeriodChecksWarnAndPutAValidDateBack)
{
    auto dialog = Open();
    // A partly typed date changes nothing.
    TypeDate(dialog->EndEdit(), QStringLiteral("01.02.20"));
    // The eight characters could pass for a date with a two-digit year before the start. The check
    // waits for the full year, so there is no warning yet.
    EXPECT_TRUE(m_prompt.Log().empty());
    // An end before the start is refused.
    TypeDate(dialog->EndEdit(), QStringLiteral("01.02.2024"));
    // One warning for the whole typed date, not one per key. The assertion also guards the access
    // to the first entry below.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Das Projekt Endedatum kann nicht vor")));
    EXPECT_EQ(dialog->EndEdit()->text(), QStringLiteral("28.02.2025"));
    // A start after the end is refused as well.
    TypeDate(dialog->StartEdit(), QStringLiteral("01.03.2025"));
    ASSERT_EQ(m_prompt.Log().size(), 2u);
    // 1 March 2025 is just one day after the end, 28 February 2025, and is already refused. The
    // edit goes back to the last valid start.
    EXPECT_EQ(dialog->StartEdit()->text(), QStringLiteral("01.03.2024"));
}

TEST_F(NewDocDialogTest, PropertiesKeepThePeriodAroundTheBarsAndCancelLeavesThePlanAlone)
{
    TKX_PlanHeader planHeader;
    m_document.Title = QStringLiteral("Rohbau");
    // The document keeps a pointer to this local header, so it has to be detached again before the
    // test ends.
    m_document.SetPlanHeader(&planHeader);
    auto dialog = Open();
    dialog->LoadFromHeader(&planHeader);
    dialog->SetProfileSelectable(false);
    EXPECT_EQ(dialog->ProfileLabel()->text(), QStringLiteral("Profil"));
    EXPECT_FALSE(dialog->ProfileBox()->isEnabled());
    EXPECT_EQ(dialog->TitleEdit()->toPlainText(), QStringLiteral("Rohbau"));

    // The bar begins on 10 April, so a start on the 15th would cut it off. The edit takes the
    // latest start that still holds the bar, not the date that stood there before.
    TypeDate(dialog->StartEdit(), QStringLiteral("15.04.2024"));
    EXPECT_EQ(dialog->StartEdit()->text(), QStringLiteral("10.04.2024"));
    EXPECT_EQ(dialog->PlanHeader().StartDate(), EncodeDate(2024, 4, 10));
    // The same at the other end: 12 April lies before the bar's last day, so the end becomes 16
    // April.
    TypeDate(dialog->EndEdit(), QStringLiteral("12.04.2024"));
    EXPECT_EQ(dialog->EndEdit()->text(), QStringLiteral("16.04.2024"));
    EXPECT_EQ(dialog->PlanHeader().EndDate(), EncodeDate(2024, 4, 16));
    ASSERT_EQ(m_prompt.Log().size(), 2u);
    EXPECT_TRUE(m_prompt.Log()[0].text.contains(QStringLiteral("vor dem gewünschten Datum")));
    EXPECT_TRUE(m_prompt.Log()[1].text.contains(QStringLiteral("nach dem gewünschten Datum")));

    QTest::keyClicks(dialog->TitleEdit(), QStringLiteral(" neu"));
    // Escape closes the dialog with a changed title and a changed period in it, so the checks
    // below would notice anything that had leaked into the plan.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), TfrmNewDoc::mrCancel);
    // The plan and its header are as they were.
    EXPECT_EQ(m_document.ProjectStart(), Day(3, 1));
    EXPECT_EQ(m_document.ProjectEnd(), Day(6, 28));
    EXPECT_EQ(m_document.Title, QStringLiteral("Rohbau"));
    EXPECT_EQ(planHeader.Title(), QStringLiteral("Rohbau"));
    EXPECT_EQ(planHeader.StartDate(), Day(3, 1));
    // The fixture's document lives longer than the local header and must not keep its address.
    m_document.SetPlanHeader(nullptr);
}

TEST_F(NewDocDialogTest, ProfileTypesDecideFieldsAndTheRoutePage)
{
    auto dialog = Open();
    const auto choose = [&](const QString &file) {
        // MatchFixedString compares without regard to case, so the spelling of the file name on
        // disk does not matter.
        const int index = dialog->ProfileBox()->findData(m_folders.SysData + file, Qt::UserRole, Qt::MatchFixedString);
        // A failed assertion leaves only this lambda, not the test; the checks after the call
        // still run.
        ASSERT_GE(index, 0) << file.toStdString();
        dialog->ProfileBox()->setCurrentIndex(index);
    };
    // This profile type switches off the calendar, the period and the setting file; the next
    // choice has to switch them on again.
    choose(QStringLiteral("!SIGEUNT.KVF"));
    EXPECT_FALSE(dialog->CalendarBox()->isEnabled());
    EXPECT_FALSE(dialog->StartEdit()->isEnabled());
    EXPECT_FALSE(dialog->SettingFileBox()->isEnabled());
    choose(QStringLiteral("ZEITWEGE.KVF"));
    EXPECT_TRUE(dialog->CalendarBox()->isEnabled());
    EXPECT_TRUE(dialog->RoutePageVisible());

    // Ok without a route length shows the route page with the warning and stays open.
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // The page is recognised by its object name. Ok has to bring it to the front so that the user
    // sees the field the warning is about.
    EXPECT_EQ(dialog->Pages()->currentWidget()->objectName(), QStringLiteral("tsTimeSpace"));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Sie haben ein Zeit-Wege Profil ausgewählt")));
    // The plan keeps the route: the page has no hint saying otherwise.
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblRouteNotKept")), nullptr);

    // Start and end give the length; a new length moves the end.
    // A value counts when the field is left.
    const auto enter = [&](QDoubleSpinBox *edit, double value) {
        edit->setFocus();
        edit->setValue(value);
        // Any other widget would do; moving the focus away is what makes the start or end count.
        dialog->MeasurementBox()->setFocus();
    };
    enter(dialog->WayStartEdit(), 2.5);
    // The length follows as 10 - 2.5 = 7.5.
    enter(dialog->WayEndEdit(), 10);
    EXPECT_DOUBLE_EQ(dialog->RouteData().Way, 7.5);
    // The length takes effect at once, without leaving the field. The start stays and the end
    // moves to 2.5 + 3 = 5.5.
    dialog->WayEdit()->setValue(3);
    EXPECT_DOUBLE_EQ(dialog->RouteData().WayEnd, 5.5);
    dialog->MeasurementBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog->RouteData().Measurement, 1);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), TfrmNewDoc::mrOk);
    // The route stands in the dialog's header, which the new plan is made from.
    const TKX_TimeSpaceItem &route = dialog->PlanHeader().TimeSpace().HeaderItem();
    // The header holds the end as moved by the new length, 5.5, and not the 10 entered first.
    EXPECT_DOUBLE_EQ(route.WayStart(), 2.5);
    EXPECT_DOUBLE_EQ(route.WayEnd(), 5.5);
    EXPECT_DOUBLE_EQ(route.Way(), 3);
    EXPECT_EQ(route.Measurement(), 1);
}

// The route reads as the printed time-space page writes it: the unit, then the number with a
// decimal comma ("km 0,000"), in every unit.
TEST_F(NewDocDialogTest, TheRouteReadsAsThePagePrintsIt)
{
    auto dialog = Open();
    const int index = dialog->ProfileBox()->findData(m_folders.SysData + QStringLiteral("ZEITWEGE.KVF"), Qt::UserRole,
                                                     Qt::MatchFixedString);
    ASSERT_GE(index, 0);
    dialog->ProfileBox()->setCurrentIndex(index);
    ASSERT_TRUE(dialog->RoutePageVisible());
    EXPECT_EQ(dialog->WayStartEdit()->text(), QStringLiteral("km 0,000"));
    dialog->WayStartEdit()->setFocus();
    dialog->WayStartEdit()->selectAll();
    // Only the number is typed, with a decimal comma; the unit belongs to the display.
    QTest::keyClicks(dialog->WayStartEdit(), QStringLiteral("12,5"));
    // Leaving the field makes the typed start count before the length is set, so the end comes to
    // 12.5 + 5.75 = 18.25.
    dialog->MeasurementBox()->setFocus();
    dialog->WayEdit()->setValue(5.75);
    EXPECT_DOUBLE_EQ(dialog->RouteData().WayStart, 12.5);
    EXPECT_DOUBLE_EQ(dialog->RouteData().WayEnd, 18.25);
    struct Case {
        int Unit;
        const char *Start, *End, *Way;
    };
    // A change of unit replaces the word in all three fields and converts nothing: 12,500 km
    // becomes 12,500 m.
    const Case cases[] = {{0, "km 12,500", "km 18,250", "km 5,750"},
                          {1, "m 12,500", "m 18,250", "m 5,750"},
                          {2, "Ml 12,500", "Ml 18,250", "Ml 5,750"},
                          {3, "ft 12,500", "ft 18,250", "ft 5,750"}};
    for (const Case &c : cases) {
        dialog->MeasurementBox()->setCurrentIndex(c.Unit);
        EXPECT_EQ(dialog->WayStartEdit()->text(), QString::fromUtf8(c.Start)) << c.Unit;
        EXPECT_EQ(dialog->WayEndEdit()->text(), QString::fromUtf8(c.End)) << c.Unit;
        EXPECT_EQ(dialog->WayEdit()->text(), QString::fromUtf8(c.Way)) << c.Unit;
    }
}

// A scheduling database chosen as model plan stands in the field as it is (it has no plan
// header to read); a file that is not there changes nothing.
TEST_F(NewDocDialogTest, ADatabaseModelIsTakenAsItStands)
{
    const QString database = m_dir.filePath(QStringLiteral("Rohbau.mdb"));
    // The bytes form no readable plan, so a successful TakeTemplate shows that the dialog did not
    // try to read a header from them.
    ASSERT_TRUE(testsupport::writeFileBytes(database, QByteArray(4096, '\0')));
    auto dialog = Open();
    EXPECT_FALSE(dialog->TakeTemplate(m_dir.filePath(QStringLiteral("fehlt.mdb"))));
    EXPECT_TRUE(dialog->TemplateEdit()->text().isEmpty());
    ASSERT_TRUE(dialog->TakeTemplate(database));
    EXPECT_EQ(dialog->TemplateEdit()->text(), database);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), TfrmNewDoc::mrOk);
    EXPECT_EQ(dialog->PlanHeader().TemplateFile, database);
}

TEST_F(NewDocDialogTest, ModelPlanSuppliesItsHeaderButKeepsCalendarAndPeriod)
{
    // These values differ from the dialog's own proposals, so the test can tell which fields were
    // taken from the model.
    m_document.Title = QStringLiteral("Vorlage Hochbau");
    m_document.ProjectLeader = QStringLiteral("Schulz");
    m_document.ProfileFile = QStringLiteral("PROJEKT.KVF");
    m_document.ComputerName = QStringLiteral("BAU-PC1");
    const QString file = m_dir.filePath(QStringLiteral("vorlage.kvd"));
    ASSERT_EQ(m_document.SaveToFile(file), TKX_SaveResult::Saved);
    // The lock file goes before the dialog reads the plan, so that the model stands as a plan
    // nobody has open.
    m_document.DeleteLockFile();

    auto dialog = Open();
    // The start is typed before the model is taken. The model's own period is 1 March to 28 June
    // 2024, so 01.05.2024 and 28.02.2025 afterwards prove that the dialog kept its period.
    TypeDate(dialog->StartEdit(), QStringLiteral("01.05.2024"));
    EXPECT_FALSE(dialog->TakeTemplate(m_dir.filePath(QStringLiteral("fehlt.kvd"))));
    // A model that cannot be found returns false and leaves the fields as they were.
    EXPECT_TRUE(dialog->TitleEdit()->toPlainText().isEmpty());
    ASSERT_TRUE(dialog->TakeTemplate(file));
    EXPECT_EQ(dialog->TitleEdit()->toPlainText(), QStringLiteral("Vorlage Hochbau"));
    EXPECT_EQ(dialog->LeaderEdit()->text(), QStringLiteral("Schulz"));
    EXPECT_EQ(FileOf(dialog->ProfileBox()), QStringLiteral("PROJEKT.KVF"));
    EXPECT_EQ(dialog->TemplateEdit()->text(), file);
    EXPECT_EQ(dialog->StartEdit()->text(), QStringLiteral("01.05.2024"));
    EXPECT_EQ(dialog->EndEdit()->text(), QStringLiteral("28.02.2025"));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->PlanHeader().TemplateFile, file);
    EXPECT_EQ(dialog->PlanHeader().StartDate(), EncodeDate(2024, 5, 1));
}

TEST_F(NewDocDialogTest, Screenshot)
{
    auto dialog = Open();
    QTest::keyClicks(dialog->TitleEdit(), QStringLiteral("Rohbau Nord"));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("new_doc")).isEmpty());
    // The matcher prints the list when it is not empty, so a failure names the layout problems
    // found.
    EXPECT_THAT(testsupport::LayoutProblems(*dialog), ::testing::IsEmpty());
}

} // namespace
