// The calendar editor on a folder of its own: the weekend text, marking days, working hours,
// new, copied and deleted calendars, the standard calendar, and Abbrechen after changes.
#include "calendar/ui/frm_calendar.h"

#include "calendar/calendar_file.h"
#include "calendar/holidays_list.h"
#include "calendar/ui/frm_new_cal.h"
#include "calendar/working_day.h"
#include "common/layout_check.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// The editor takes QDate while the holiday list is asked by TDateTime, so the checks convert here.
TDateTime CalEdDay(int year, int month, int day)
{
    return QDateToDateTime(QDate(year, month, day));
}

// Gives each test a temporary folder with two calendars, a setup pointing at it and a scripted
// prompt that answers and logs the editor's questions. A test that needs another setup changes
// m_setup before it calls Open(), because the editor is constructed from it there. The log starts
// empty for each test, so its size counts the prompts of that test alone.
class CalendarEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a
        // half-filled folder.
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QLatin1Char('/');
        const QString data = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/");
        // The tests save, delete and rename, so they work on copies and leave the source tree's
        // data as it is.
        for (const char *name : {"D_BW.cal", "country.cnt", "BRENT.SET"})
            ASSERT_TRUE(QFile::copy(data + QLatin1String(name), m_folder + QLatin1String(name)));
        // The second calendar is written here, so its content is known: country A, weekend 71 and
        // a single bank holiday on 26 October 2024.
        ASSERT_TRUE(WriteTextFileLines(m_folder + QStringLiteral("AT_WIEN.CAL"),
                                       {"[Kalender]", "LandKZ=A", "Land=Österreich", "Kalender=Wien",
                                        "Wochenende=71", "DateFormat=dd.mm.yyyy", "26.10.2024=F;Nationalfeiertag"}));
        m_setup.SysDataFolder = m_folder;
        // Differs from the copied D_BW.cal in letter case, and the tests still expect that
        // calendar to be the standard one.
        m_setup.StandardCalendar = QStringLiteral("D_BW.CAL");
        // Stands in for storing the standard calendar: it keeps the file name for the checks and
        // reports success. m_storedStandard stays empty until the editor calls it.
        m_setup.StoreStandard = [this](const QString &fileName, QString *) {
            m_storedStandard = fileName;
            return true;
        };
    }

    // The editor with the calendars of the folder loaded.
    std::unique_ptr<TfrmCalendar> Open()
    {
        // Construction alone does not fill the list; LoadCalendarList() must follow before a test
        // uses the current calendar or the tree.
        auto editor = std::make_unique<TfrmCalendar>(m_setup);
        editor->LoadCalendarList();
        return editor;
    }

    // Looks a calendar up by its display name, so the tests do not depend on the order in which
    // the folder was read. Returns the first match, or -1 if there is none; the callers pass the
    // result to FocusCalendar() and stop the test if that fails.
    static int IndexOfName(TfrmCalendar &editor, const QString &name)
    {
        for (int i = 0; i < editor.Calendars().Count(); ++i)
            if (editor.Calendars().GetCalendar(i)->Name() == name)
                return i;
        return -1;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    TKX_CalendarEditorSetup m_setup;
    QString m_storedStandard;
    TKX_ScriptedPrompt m_prompt;
    // Declared after m_prompt because it takes its address: members are destroyed in reverse
    // order, so the scope ends while the prompt still exists.
    TKX_PromptScope m_scope{&m_prompt};
};

// WeekendText() is static and needs neither folder nor editor. The suite has its own name because
// gtest does not allow TEST and TEST_F in one suite.
TEST(CalendarEditorWeekendText, NamesTheDaysWithSundayLast)
{
    // Each digit is a weekday counted from Sunday = 1 to Saturday = 7. The text follows the week
    // from Monday whatever the order of the digits: 71 and 17 read the same, and 62 gives Monday
    // before Friday.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("71"), QStringLiteral("[Samstag, Sonntag]")},
        {QStringLiteral("17"), QStringLiteral("[Samstag, Sonntag]")},
        {QStringLiteral("1"), QStringLiteral("[Sonntag]")},
        {QStringLiteral("62"), QStringLiteral("[Montag, Freitag]")},
        {QStringLiteral("0"), QStringLiteral("[]")},
        {QString(), QStringLiteral("[]")},
    };
    for (const auto &[digits, text] : cases)
        EXPECT_EQ(TfrmCalendar::WeekendText(digits), text) << digits.toStdString();
}

TEST_F(CalendarEditorTest, TheTreeGroupsByCountryAndFocusesTheStandardCalendar)
{
    auto editor = Open();
    // Two countries with one calendar each.
    EXPECT_EQ(editor->Tree()->topLevelItemCount(), 2);
    ASSERT_NE(editor->CurrentCalendar(), nullptr);
    EXPECT_EQ(editor->CurrentCalendar()->Name(), QStringLiteral("Baden-Württemberg"));
    EXPECT_TRUE(editor->StandardBox()->isChecked());
    EXPECT_TRUE(editor->Tree()->currentItem()->font(0).bold());
    EXPECT_EQ(editor->WeekendEdit()->text(), QStringLiteral("[Samstag, Sonntag]"));
    // Monday to Friday 8 hours, the weekend days' edits closed, the week 40 hours.
    EXPECT_EQ(editor->HoursEdit(0)->text(), QStringLiteral("8:00 - 12:00; 13:00 - 17:00"));
    EXPECT_EQ(editor->HoursLabel(0)->text(), QStringLiteral("8,00 h"));
    // Edits and labels count from Monday = 0, so position 5 is Saturday.
    EXPECT_FALSE(editor->HoursEdit(5)->isEnabled());
    EXPECT_EQ(editor->HoursLabel(5)->text(), QStringLiteral("0,00 h"));
    EXPECT_EQ(editor->WeekHoursLabel()->text(), QStringLiteral("40,00 h"));
    // The special-day colours come from the settings profile.
    EXPECT_EQ(editor->SpecialDayColor(QStringLiteral("F")), TColor(8553215));
    EXPECT_EQ(editor->SpecialDayColor(QStringLiteral("U")), TColor(10526880));
    EXPECT_EQ(editor->SpecialDayColor(QStringLiteral("a")), TColor(16777130));
    // The codes differ by case: "a" is an information day and "A" an ordinary working day, so they
    // must not be compared case-insensitively.
    EXPECT_EQ(editor->SpecialDayColor(QStringLiteral("A")), TColor(0xFFFFFF));

    // The context calendar wins over the standard one.
    m_setup.ContextCalendar = m_folder + QStringLiteral("AT_WIEN.CAL");
    auto context = Open();
    ASSERT_NE(context->CurrentCalendar(), nullptr);
    EXPECT_EQ(context->CurrentCalendar()->Name(), QStringLiteral("Wien"));
    EXPECT_FALSE(context->StandardBox()->isChecked());
}

TEST_F(CalendarEditorTest, MarkingARangeSetsItsDaysAndWorkingDayKeepsTheBankHoliday)
{
    auto editor = Open();
    TKX_CalendarFile &calendar = *editor->CurrentCalendar();
    // Company holidays from Monday 5 to Friday 9 August 2024 with a note.
    editor->SelectRange(QDate(2024, 8, 5), QDate(2024, 8, 9));
    editor->HolidayInfo()->setFocus();
    // The note has to be in the field before the button is clicked, since the click writes code
    // and text together to every day of the range.
    QTest::keyClicks(editor->HolidayInfo(), QStringLiteral("Betriebsurlaub"));
    QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    for (int day = 5; day <= 9; ++day) {
        EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 8, day)), QStringLiteral("U"));
        EXPECT_EQ(calendar.Holidays().TextOfDate(CalEdDay(2024, 8, day)), QStringLiteral("Betriebsurlaub"));
    }
    // The Monday after the range, to show that marking stops at its end.
    EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 8, 12)), QStringLiteral("A"));
    EXPECT_TRUE(editor->MarkButton(2)->isChecked());
    // The month view paints them in the holiday colour.
    editor->MonthView()->setCurrentPage(2024, 8);
    // 0xA0A0A0 is the 10526880 that SpecialDayColor() gives for "U". dateTextFormat() returns the
    // format set for the date, so the window need not be shown.
    EXPECT_EQ(editor->MonthView()->dateTextFormat(QDate(2024, 8, 6)).background().color(),
              QColor(0xA0, 0xA0, 0xA0));

    // An information day; then Thursday 3 October 2024, a bank holiday, begins a week made
    // working days again: the user is told and the bank holiday stays.
    editor->SelectRange(QDate(2024, 8, 7), QDate(2024, 8, 7));
    QTest::mouseClick(editor->MarkButton(1), Qt::LeftButton);
    // The day was "U" until now: a new mark replaces the old one, with no need to clear it first.
    EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 8, 7)), QStringLiteral("a"));
    // Friday 4 October is marked first so that the range below holds a day that can be cleared
    // beside the bank holiday that cannot.
    editor->SelectRange(QDate(2024, 10, 4), QDate(2024, 10, 4));
    QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    editor->SelectRange(QDate(2024, 10, 3), QDate(2024, 10, 9));
    QTest::mouseClick(editor->MarkButton(3), Qt::LeftButton);
    // One message for the whole range, not one per day. The bank holiday is skipped and the other
    // days are still processed, so 4 October goes back to "A".
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text, QStringLiteral("Feiertage können nur einzeln (Tag für Tag) gelöscht werden !"));
    EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 10, 3)), QStringLiteral("F"));
    EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 10, 4)), QStringLiteral("A"));
    // One day at a time the bank holiday goes.
    editor->SelectRange(QDate(2024, 10, 3), QDate(2024, 10, 3));
    QTest::mouseClick(editor->MarkButton(3), Qt::LeftButton);
    EXPECT_EQ(calendar.Holidays().CodeOfDate(CalEdDay(2024, 10, 3)), QStringLiteral("A"));
    EXPECT_TRUE(calendar.IsModified());
}

TEST_F(CalendarEditorTest, WeekendTicksAndWorkingHoursChangeTheCalendar)
{
    auto editor = Open();
    TKX_CalendarFile &calendar = *editor->CurrentCalendar();
    QTest::mouseClick(editor->WeekendButton(), Qt::LeftButton);
    // The editor was never shown, so isVisible() is false for its children; isVisibleTo() tells
    // whether the list would appear together with the editor.
    EXPECT_TRUE(editor->WeekendList()->isVisible() || editor->WeekendList()->isVisibleTo(editor.get()));
    // Friday (position 4) joins the weekend.
    editor->WeekendList()->item(4)->setCheckState(Qt::Checked);
    // The number is rebuilt with its digits in ascending order: 71 plus Friday, which is 6,
    // becomes 167 and not 716.
    EXPECT_EQ(calendar.Weekend(), 167);
    EXPECT_EQ(editor->WeekendEdit()->text(), QStringLiteral("[Freitag, Samstag, Sonntag]"));
    EXPECT_FALSE(editor->HoursEdit(4)->isEnabled());
    // Friday's 8 hours drop out of the week as soon as it joins the weekend: 40 - 8 = 32.
    EXPECT_EQ(editor->WeekHoursLabel()->text(), QStringLiteral("32,00 h"));

    // Monday works from 7 to 12 only: the edit shows the normalised text and the hours.
    QLineEdit *monday = editor->HoursEdit(0);
    monday->setText(QStringLiteral("7:00-12:00"));
    // setText() does not emit editingFinished, the signal on which the editor takes over the text,
    // so the test emits it.
    Q_EMIT monday->editingFinished();
    // The calendar counts from Sunday = 1, so its day 2 is the Monday shown at position 0 of the
    // edits. The week becomes 5 + 3 * 8 = 29 hours.
    EXPECT_EQ(calendar.WorkingDay(2)->WorkHours(), 5.0);
    EXPECT_EQ(editor->HoursLabel(0)->text(), QStringLiteral("5,00 h"));
    EXPECT_EQ(monday->text(), QStringLiteral("7:00 - 12:00"));
    EXPECT_EQ(editor->WeekHoursLabel()->text(), QStringLiteral("29,00 h"));
}

TEST_F(CalendarEditorTest, UntickingTheStandardIsRefusedAndTickingMovesIt)
{
    auto editor = Open();
    // A click on the ticked box leaves it ticked: the standard can only move to another calendar,
    // as the clicks below do with Wien.
    QTest::mouseClick(editor->StandardBox(), Qt::LeftButton);
    EXPECT_TRUE(editor->StandardBox()->isChecked());
    ASSERT_TRUE(editor->FocusCalendar(IndexOfName(*editor, QStringLiteral("Wien"))));
    EXPECT_FALSE(editor->StandardBox()->isChecked());
    QTest::mouseClick(editor->StandardBox(), Qt::LeftButton);
    EXPECT_TRUE(editor->CurrentCalendar()->IsStandard());
    EXPECT_TRUE(editor->Tree()->currentItem()->font(0).bold());
    EXPECT_TRUE(editor->Apply());
    // The callback gets the bare file name without the folder.
    EXPECT_EQ(m_storedStandard, QStringLiteral("AT_WIEN.CAL"));
}

TEST_F(CalendarEditorTest, ACopyKeepsTheDaysAndANewCalendarWithoutNameIsSavedAsX1)
{
    auto editor = Open();
    const int source = IndexOfName(*editor, QStringLiteral("Baden-Württemberg"));
    ASSERT_TRUE(editor->FocusCalendar(source));
    // Copy through the dialog, as the user does.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmNewCal *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kalender <Baden-Württemberg> kopieren"));
        EXPECT_EQ(dialog->CountryCode(), QStringLiteral("D"));
        // The dialog offers the source's country first; another one is picked here so that the
        // copy has to change its node in the tree.
        dialog->CountryBox()->setCurrentIndex(dialog->CountryBox()->findData(QStringLiteral("A")));
        QTest::keyClicks(dialog->NameEdit(), QStringLiteral("Salzburg"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    editor->CopyAction()->trigger();
    TKX_CalendarFile *copy = editor->CurrentCalendar();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), QStringLiteral("Salzburg"));
    EXPECT_EQ(copy->CountryCode(), QStringLiteral("A"));
    // 3 October is a bank holiday of the German source; it is kept although the copy now belongs
    // to Austria.
    EXPECT_EQ(copy->Holidays().CodeOfDate(CalEdDay(2024, 10, 3)), QStringLiteral("F"));
    EXPECT_EQ(copy->Weekend(), 71);
    EXPECT_EQ(WorkingTimesText(*copy->WorkingDay(2)), QStringLiteral("8:00 - 12:00; 13:00 - 17:00"));
    // It joined the Austrian node.
    EXPECT_EQ(editor->Tree()->currentItem()->parent()->text(0), QStringLiteral("Österreich"));

    editor->CreateCalendar(QStringLiteral("D"), QString(), false);
    EXPECT_EQ(editor->CurrentCalendar()->Weekend(), 71);
    ASSERT_TRUE(editor->Apply());
    QStringList written;
    for (const QString &file : editor->SavedFiles()) {
        EXPECT_TRUE(QFileInfo::exists(file));
        written << QFileInfo(file).fileName().toUpper();
    }
    written.sort();
    // Only the two new calendars were written, the unchanged ones were not. The file name takes
    // the first six letters and a number, so Salzburg gives SALZBU1; without a name it is X1.
    // Sorting and upper case keep the check free of save order and letter case.
    EXPECT_EQ(written, QStringList({QStringLiteral("SALZBU1.CAL"), QStringLiteral("X1.CAL")}));
}

TEST_F(CalendarEditorTest, DeleteAsksAndTheSaveRemovesTheFile)
{
    auto editor = Open();
    ASSERT_TRUE(editor->FocusCalendar(IndexOfName(*editor, QStringLiteral("Wien"))));
    // Answers are queued before the action that asks, because the prompt is answered while
    // trigger() is still running.
    m_prompt.Queue(prNo);
    editor->DeleteAction()->trigger();
    EXPECT_EQ(m_prompt.Log().back().text, QStringLiteral("Wollen Sie den Kalender <Wien> wirklich löschen?"));
    EXPECT_EQ(editor->Tree()->topLevelItemCount(), 2);
    m_prompt.Queue(prYes);
    editor->DeleteAction()->trigger();
    // Wien was Austria's only calendar, so its country node disappears with it.
    EXPECT_EQ(editor->Tree()->topLevelItemCount(), 1);
    // Deleting only takes the calendar out of the editor; the file stays until Apply(), so the
    // step can still be cancelled.
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("AT_WIEN.CAL")));
    ASSERT_TRUE(editor->Apply());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("AT_WIEN.CAL")));
}

TEST_F(CalendarEditorTest, AChangedCalendarDeletedStaysDeletedAtTheNextSave)
{
    auto editor = Open();
    ASSERT_TRUE(editor->FocusCalendar(IndexOfName(*editor, QStringLiteral("Wien"))));
    // The mark makes the calendar a modified one, which a save would normally write. Deleting it
    // has to take it out of the pending writes as well.
    editor->SelectRange(QDate(2024, 12, 27), QDate(2024, 12, 27));
    QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    m_prompt.Queue(prYes);
    editor->DeleteAction()->trigger();
    ASSERT_TRUE(editor->Apply());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("AT_WIEN.CAL")));
    // A second "Übernehmen" must not write the deleted calendar back.
    ASSERT_TRUE(editor->Apply());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("AT_WIEN.CAL")));
}

TEST_F(CalendarEditorTest, CancelAfterTwoChangedCalendarsAsksWithTheNumber)
{
    auto editor = Open();
    // The test judges by isVisible() whether the dialog was closed, so it has to be shown first.
    editor->show();
    for (const QString &name : {QStringLiteral("Wien"), QStringLiteral("Baden-Württemberg")}) {
        ASSERT_TRUE(editor->FocusCalendar(IndexOfName(*editor, name)));
        editor->SelectRange(QDate(2024, 12, 27), QDate(2024, 12, 27));
        QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    }
    m_prompt.Queue(prNo);
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text,
              QStringLiteral("Sie haben 2 Kalender geändert.\r\nWollen Sie diese Änderungen verwerfen?"));
    EXPECT_TRUE(editor->isVisible());
    // This question is confirmed with prOK, while deleting is confirmed with prYes.
    m_prompt.Queue(prOK);
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
}

TEST_F(CalendarEditorTest, AReadOnlyFolderWritesNothingAndSaysSo)
{
    m_setup.Writable = false;
    auto editor = Open();
    EXPECT_FALSE(editor->NewAction()->isEnabled());
    EXPECT_FALSE(editor->DeleteAction()->isEnabled());
    // Marking days still works in a read-only folder; only the save is refused.
    editor->SelectRange(QDate(2024, 12, 27), QDate(2024, 12, 27));
    QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    // Read after the marking and before Apply(), so the comparison at the end covers exactly what
    // the save does to the file.
    const QByteArray before = [this] {
        QFile file(m_folder + QStringLiteral("D_BW.cal"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_FALSE(editor->Apply());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    // Only the beginning is compared, as the text goes on with the folder, which differs in each
    // run.
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(
        QStringLiteral("Sie verfügen nicht über ausreichende Benutzerrechte im SysData Verzeichnis:\r\n<")));
    QFile file(m_folder + QStringLiteral("D_BW.cal"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(m_storedStandard.isEmpty());
}

TEST_F(CalendarEditorTest, AFailedSaveKeepsTheOldFileAndTheDialogOpen)
{
    auto editor = Open();
    editor->show();
    editor->SelectRange(QDate(2024, 12, 27), QDate(2024, 12, 27));
    QTest::mouseClick(editor->MarkButton(2), Qt::LeftButton);
    // The folder is gone (moved away): the save cannot write, and the file it had stays.
    const QString moved = m_dir.path() + QStringLiteral("-weg");
    ASSERT_TRUE(QDir().rename(m_dir.path(), moved));
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    // Moved back before anything is checked: the file is read again below, and QTemporaryDir
    // removes the folder under its first path.
    ASSERT_TRUE(QDir().rename(moved, m_dir.path()));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Die Kalender konnten nicht gespeichert werden:")));
    EXPECT_TRUE(editor->isVisible());
    TKX_CalendarFile reread;
    ASSERT_TRUE(reread.LoadFromFile(m_folder + QStringLiteral("D_BW.cal")));
    EXPECT_EQ(reread.Holidays().CodeOfDate(CalEdDay(2024, 12, 27)), QStringLiteral("A"));
    // The calendar stays modified after the failure, so a later save can still write the change.
    EXPECT_TRUE(editor->CurrentCalendar()->IsModified());
}

TEST_F(CalendarEditorTest, ScreenshotOfTheEditorAndTheNewCalendarDialog)
{
    auto editor = Open();
    editor->show();
    editor->MonthView()->setCurrentPage(2024, 5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // Relative to the working directory; save() does not create folders, so this has to come
    // first.
    QDir().mkpath(QStringLiteral("screens"));
    EXPECT_TRUE(editor->grab().save(QStringLiteral("screens/calendar_editor.png")));
    EXPECT_THAT(testsupport::LayoutProblems(*editor), ::testing::IsEmpty());
    editor->Pages()->setCurrentIndex(1);
    EXPECT_TRUE(editor->grab().save(QStringLiteral("screens/calendar_editor_hours.png")));
    // Checked again after the page change, because the hours page is laid out and shown only now.
    EXPECT_THAT(testsupport::LayoutProblems(*editor), ::testing::IsEmpty());
    // Built directly and opened with show() rather than exec(), so nothing blocks and no queued
    // input is needed. The code passed here has to come back from CountryCode() as the preselected
    // country.
    TfrmNewCal dialog(QStringLiteral("Neuen Kalender erzeugen"), editor->Calendars().Countries(), QStringLiteral("D"),
                      false);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("screens/new_calendar.png")));
    EXPECT_THAT(testsupport::LayoutProblems(dialog), ::testing::IsEmpty());
    EXPECT_EQ(dialog.CountryCode(), QStringLiteral("D"));
}

} // namespace
