/*
 * Checks that calendars keep their data on the way through files and memory: name, country,
 * weekend, working times by weekday and special days. The tests write small files into temporary
 * folders, load them as a calendar, a calendar list or a header list, and compare what the getters
 * return; saved files are read back as lines or loaded again. Change count and file name are
 * watched alongside: a normal save clears the count, while a failed save or one to a .tmp file
 * must leave both alone. Special days are edited through the list the calendar hands out, and
 * those edits count as changes of the calendar.
 */
#include "calendar/calendar_file.h"
#include "calendar/calendar_header.h"
#include "calendar/calendar_list.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/test_support.h"

namespace
{

TDateTime DateOf(int year, int month, int day)
{
    return EncodeDate(year, month, day);
}

// ASSERT_TRUE needs a void function, and its failure leaves only this helper: the calling test
// goes on. The encoding matters for names with umlauts such as "Österreich".
void WriteLines(const QString &path, const QStringList &lines)
{
    ASSERT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(JoinCrLf(lines))));
}

// A file that cannot be read gives an empty list, so the failure shows in the caller's own checks
// of size or content.
QStringList ReadLines(const QString &path)
{
    return ReadTextFileLines(path).value_or(QStringList{});
}

// Entries 0 to 12 are the head and the special days start at 13; a test replaces entry 4 by its
// index, so the order matters. Working days count from 1 for Sunday to 7 for Saturday, and both of
// these have an empty key here.
const QStringList SampleFile = {
    "[Kalender]",
    "LandKZ=d",
    "Land=Deutschland",
    "Kalender=Bau 2024",
    "Wochenende=71",
    "DateFormat=dd.mm.yyyy",
    "Arbeitszeit1=",
    "Arbeitszeit2=7:00 - 12:00; 12:30 - 16:00",
    "Arbeitszeit3=7:00 - 12:00; 12:30 - 16:00",
    "Arbeitszeit4=7:00 - 12:00; 12:30 - 16:00",
    "Arbeitszeit5=7:00 - 12:00; 12:30 - 16:00",
    "Arbeitszeit6=7:00 - 12:00",
    "Arbeitszeit7=",
    "01.05.2024=F;Tag der Arbeit",
    "14.03.2024=a;Baubesprechung",
    "12.08.2024=U;Betriebsurlaub",
    "25.12.2024=F;Weihnachten",
};

} // namespace

TEST(CalendarFile, ReadsTheFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bau.cal");
    WriteLines(path, SampleFile);

    TKX_CalendarFile calendar;
    ASSERT_TRUE(calendar.LoadFromFile(path));
    EXPECT_EQ(calendar.Name(), QStringLiteral("Bau 2024"));
    EXPECT_EQ(calendar.Country(), QStringLiteral("Deutschland"));
    // The file has a lower-case "d"; the code comes back as a capital.
    EXPECT_EQ(calendar.CountryCode(), QStringLiteral("D"));
    EXPECT_FALSE(calendar.Flag().isNull());
    EXPECT_EQ(calendar.Weekend(), 71);
    EXPECT_EQ(calendar.FileName(), path);
    EXPECT_EQ(calendar.ChangeCount(), 0);
    EXPECT_EQ(WorkingTimesText(*calendar.WorkingDay(2)), QStringLiteral("7:00 - 12:00; 12:30 - 16:00"));
    EXPECT_EQ(WorkingTimesText(*calendar.WorkingDay(6)), QStringLiteral("7:00 - 12:00"));
    // A key that is there but empty: the day has no working time.
    EXPECT_EQ(calendar.WorkingDay(1)->Slots(), TKX_WorkingSlots{});

    // The sample lists 1 May before 14 March, so the order below comes from the list. Its keys put
    // the year first, then month and day, which makes text order the same as date order.
    const TKX_HolidaysList &h = calendar.Holidays();
    ASSERT_EQ(h.Count(), 4);
    EXPECT_EQ(h.KeyAt(0), QStringLiteral("2024.03.14")) << "kept in date order";
    EXPECT_EQ(h.DateAt(1), DateOf(2024, 5, 1));
    EXPECT_EQ(h.CodeOfDate(DateOf(2024, 12, 25)), QStringLiteral("F"));
    EXPECT_EQ(h.TextOfDate(DateOf(2024, 12, 25)), QStringLiteral("Weihnachten"));
    EXPECT_EQ(h.CodeOfDate(DateOf(2024, 3, 14) + 0.5), QStringLiteral("a")) << "time of day ignored";
    // A day without an entry reads as code "A" with an empty text.
    EXPECT_EQ(h.CodeOfDate(DateOf(2024, 3, 15)), QStringLiteral("A"));
    EXPECT_EQ(h.TextOfDate(DateOf(2024, 3, 15)), QString());
    // Times are fractions of a day, so 7:00 is 7/24. Both values span the whole week: Friday ends
    // at 12:00, but 16:00 on the other days wins, and the two days without working time do not
    // pull the start down to 0.
    EXPECT_EQ(calendar.EarliestWorkStart(), 7.0 / 24);
    EXPECT_EQ(calendar.LatestWorkEnd(), 16.0 / 24);
}

TEST(CalendarFile, SpecialDaysRoundTrip)
{
    QTemporaryDir dir;
    TKX_CalendarFile calendar;
    calendar.SetName(QStringLiteral("Rund"));
    calendar.SetWeekend(71);
    struct Day {
        TDateTime date;
        const char *code;
        const char *note;
        const char *line;
    };
    // The dates are not in order, so the saved file has to show the sorting. In "Abnahme; Teil 2"
    // the second semicolon belongs to the note: only the first one separates code and note. An
    // empty note still leaves its semicolon in the line.
    const Day days[] = {
        {DateOf(2024, 12, 25), "F", "Weihnachten", "25.12.2024=F;Weihnachten"},
        {DateOf(2024, 3, 20), "a", "Abnahme; Teil 2", "20.03.2024=a;Abnahme; Teil 2"},
        {DateOf(2024, 8, 5), "U", "", "05.08.2024=U;"},
        {DateOf(2025, 1, 6), "F", "Heilige Drei Könige", "06.01.2025=F;Heilige Drei Könige"},
        // A note that holds "A;" is written as any other.
        {DateOf(2024, 10, 3), "F", "Tag A; der Einheit", "03.10.2024=F;Tag A; der Einheit"},
    };
    for (const Day &d : days)
        calendar.Holidays().SetDayKindRange(QString::fromUtf8(d.code), QString::fromUtf8(d.note), d.date,
                                            d.date);
    EXPECT_TRUE(calendar.IsModified());

    const QString path = dir.filePath("rund.cal");
    ASSERT_TRUE(calendar.SaveToFile(path));
    EXPECT_EQ(calendar.ChangeCount(), 0);
    const QStringList lines = ReadLines(path);
    // The head takes 13 lines: section, country code, country, name, weekend, date format and
    // seven working days. One line for each special day follows. The test stops here on a wrong
    // size, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 13 + 5);
    EXPECT_EQ(lines[0], QStringLiteral("[Kalender]"));
    EXPECT_EQ(lines[4], QStringLiteral("Wochenende=71"));
    EXPECT_EQ(lines[5], QStringLiteral("DateFormat=dd.mm.yyyy"));
    // The working times were never set, so the defaults are written out in full.
    EXPECT_EQ(lines[6], QStringLiteral("Arbeitszeit1=8:00 - 12:00; 13:00 - 17:00"));
    EXPECT_EQ(lines[13], QStringLiteral("20.03.2024=a;Abnahme; Teil 2")) << "date order";
    // The last line is closed by a line break as well.
    EXPECT_EQ(testsupport::readFileBytes(path).right(2), QByteArray("\r\n"));

    TKX_CalendarFile back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ASSERT_EQ(back.Holidays().Count(), 5);
    for (const Day &d : days) {
        SCOPED_TRACE(d.line);
        EXPECT_TRUE(lines.contains(QString::fromUtf8(d.line)));
        EXPECT_EQ(back.Holidays().CodeOfDate(d.date), QString::fromUtf8(d.code));
        EXPECT_EQ(back.Holidays().TextOfDate(d.date), QString::fromUtf8(d.note));
    }
}

TEST(CalendarFile, OtherDatePatternAndLinesThatAreNoDays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.cal");
    WriteLines(path, {"24.12.2024=F;lost: the first line is skipped", "Kalender=Muster", "Wochenende=1",
                      "DateFormat=yyyy/mm/dd", "xyz", "2024/05/01=F;Maifeiertag",
                      "2024/06/01=A;read, never written", "Land=X"});
    TKX_CalendarFile calendar;
    ASSERT_TRUE(calendar.LoadFromFile(path));
    // The three entries are "xyz" as day 0, 1 May, and the "A" of 1 June.
    EXPECT_EQ(calendar.Holidays().Count(), 3) << "xyz becomes an entry of day 0";
    // This day stood in the first line, where the section heading belongs, so it has no entry and
    // reads as "A".
    EXPECT_EQ(calendar.Holidays().CodeOfDate(DateOf(2024, 12, 24)), QStringLiteral("A"));
    EXPECT_EQ(calendar.Holidays().CodeOfDate(DateOf(2024, 5, 1)), QStringLiteral("F"));
    EXPECT_EQ(calendar.Holidays().EntryAt(0), QString()) << "day 0 sorts first";

    ASSERT_TRUE(calendar.SaveToFile(path));
    // After the 13 head lines only 1 May is left: neither the entry of day 0 nor the "A" entry
    // reaches the file.
    const QStringList lines = ReadLines(path);
    // "/" in a pattern is the locale's date separator, as in every date pattern of the program;
    // the reader takes the separator from the text.
    EXPECT_EQ(lines.mid(13), (QStringList{"2024.05.01=F;Maifeiertag"}));
    // The saved date has dots although the pattern beside it has slashes; loading it again shows
    // that the two still fit together.
    TKX_CalendarFile again;
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_EQ(again.Holidays().CodeOfDate(DateOf(2024, 5, 1)), QStringLiteral("F"));
    EXPECT_EQ(lines[5], QStringLiteral("DateFormat=yyyy/mm/dd"));
}

TEST(CalendarFile, BadLinesKeepWhatIsReadableAndAreReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.cal");
    QStringList lines = SampleFile;
    // The weekend has to be a number. This text makes the load return false and leaves the weekend
    // at 0, while the lines after it are still read.
    lines[4] = "Wochenende=Sa+So";
    WriteLines(path, lines);

    // The prompt records the message so that the test can compare it. It is declared before the
    // scope that gets its address and is therefore destroyed after it.
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    TKX_CalendarFile calendar;
    EXPECT_FALSE(calendar.LoadFromFile(path));
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_EQ(prompt.Log()[0].kind, pkInformation);
    EXPECT_EQ(prompt.Log()[0].text, QStringLiteral("Fehler beim öffnen der Datei ") + path);
    // Everything else was read.
    EXPECT_EQ(calendar.Name(), QStringLiteral("Bau 2024"));
    EXPECT_EQ(calendar.Weekend(), 0);
    EXPECT_EQ(calendar.Holidays().Count(), 4);
    EXPECT_EQ(WorkingTimesText(*calendar.WorkingDay(6)), QStringLiteral("7:00 - 12:00"));

    // Without clearing, the message of the first load would still be in the log and the count of 1
    // below would not fit.
    prompt.ClearLog();
    TKX_CalendarFile missing;
    EXPECT_FALSE(missing.LoadFromFile(dir.filePath("none.cal")));
    ASSERT_EQ(prompt.Log().size(), 1u);
    EXPECT_TRUE(prompt.Log()[0].text.startsWith(QStringLiteral("Fehler beim öffnen der Datei ")));
}

TEST(CalendarFile, FirstFreeFileNames)
{
    QTemporaryDir dir;
    // The closing slash makes the path a folder in which SaveToFile picks a name itself. Without
    // the slash a folder is refused, as SavingOntoAFolderIsRefused shows.
    const QString folder = dir.path() + '/';
    TKX_CalendarFile first;
    first.SetName(QStringLiteral("Bau 2024"));
    ASSERT_TRUE(first.SaveToFile(folder));
    // The file name keeps "Bau" from "Bau 2024", drops the blank and the digits, and adds the
    // first free number.
    EXPECT_EQ(QFileInfo(first.FileName()).fileName(), QStringLiteral("Bau1.CAL"));

    // The same calendar name again: Bau1.CAL is taken by now, so the number goes up to 2.
    TKX_CalendarFile second;
    second.SetName(QStringLiteral("Bau 2024"));
    ASSERT_TRUE(second.SaveToFile(folder));
    EXPECT_EQ(QFileInfo(second.FileName()).fileName(), QStringLiteral("Bau2.CAL"));

    // A name of digits alone leaves no letters for the file name, and "X" stands in for them.
    TKX_CalendarFile digits;
    digits.SetName(QStringLiteral("2024"));
    ASSERT_TRUE(digits.SaveToFile(folder));
    EXPECT_EQ(QFileInfo(digits.FileName()).fileName(), QStringLiteral("X1.CAL"));
    EXPECT_TRUE(QFileInfo::exists(folder + "X1.CAL"));
}

TEST(CalendarFile, TmpSaveKeepsNameAndChangeCount)
{
    QTemporaryDir dir;
    TKX_CalendarFile calendar;
    calendar.SetFileName(dir.filePath("keep.cal"));
    calendar.SetWeekend(71);
    // The .tmp file is a side copy. The calendar still belongs to keep.cal, and the one change
    // counted before the save stays open.
    ASSERT_TRUE(calendar.SaveToFile(dir.filePath("copy.tmp")));
    EXPECT_EQ(calendar.FileName(), dir.filePath("keep.cal"));
    EXPECT_EQ(calendar.ChangeCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("copy.tmp")));
}

TEST(CalendarFile, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    // A name at the length limit of the file system leaves no room for the temporary file that
    // is written beside it, so the save fails (whoever runs the test).
    const QString path = dir.filePath(QString(250, u'k') + ".cal");
    WriteLines(path, SampleFile);
    const QByteArray before = testsupport::readFileBytes(path);
    // With empty content the comparison after the failed save would say nothing about the old file
    // being kept.
    ASSERT_FALSE(before.isEmpty());

    TKX_CalendarFile calendar;
    ASSERT_TRUE(calendar.LoadFromFile(path));
    // Gives the calendar a change that the failed save must not mark as saved.
    calendar.SetWeekend(1);
    QString error;
    EXPECT_FALSE(calendar.SaveToFile(path, &error));
    EXPECT_EQ(testsupport::readFileBytes(path), before);
    EXPECT_TRUE(calendar.IsModified());
    EXPECT_EQ(calendar.FileName(), path);
}

TEST(CalendarFile, AssignCopiesInMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("src.cal");
    WriteLines(path, SampleFile);
    TKX_CalendarFile source;
    ASSERT_TRUE(source.LoadFromFile(path));
    source.SetWeekend(1);
    // Saturday is already empty in the sample, so it first gets a time; only then does the empty
    // text have something to clear.
    source.WorkingDay(7)->SetWorkingTimes(QStringLiteral("8:00 - 9:00"));
    source.WorkingDay(7)->SetWorkingTimes(QString()); // no working time on Saturdays
    // Taken after the last edit, so any later difference could only come from Assign.
    const int changes = source.ChangeCount();

    // With the temporary folder as the current one, a file written under a relative name during
    // Assign would show up in the listing below. The old folder is set again right after the call,
    // before QTemporaryDir removes its own.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    TKX_CalendarFile copy;
    copy.Assign(source);
    QDir::setCurrent(cwd);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"src.cal"}) << "no temporary file";
    EXPECT_EQ(source.FileName(), path);
    EXPECT_EQ(source.ChangeCount(), changes);
    // The copy takes the content but not the tie to the file: it has no file name and starts
    // without changes, although the source has some.
    EXPECT_EQ(copy.FileName(), QString());
    EXPECT_EQ(copy.ChangeCount(), 0);
    EXPECT_EQ(copy.Name(), QStringLiteral("Bau 2024"));
    EXPECT_EQ(copy.CountryCode(), QStringLiteral("D"));
    EXPECT_EQ(copy.Weekend(), 1);
    EXPECT_EQ(copy.Holidays().Count(), 4);
    EXPECT_EQ(copy.Holidays().TextOfDate(DateOf(2024, 8, 12)), QStringLiteral("Betriebsurlaub"));
    EXPECT_EQ(copy.WorkingDay(7)->Slots(), TKX_WorkingSlots{});
    EXPECT_EQ(WorkingTimesText(*copy.WorkingDay(3)), QStringLiteral("7:00 - 12:00; 12:30 - 16:00"));
}

TEST(HolidaysList, SetDayKindRange)
{
    TKX_CalendarFile calendar;
    TKX_HolidaysList &h = calendar.Holidays();
    // 4 March 2024. Adding whole numbers moves by days, so monday + 2 is Wednesday the 6th.
    const TDateTime monday = DateOf(2024, 3, 4);
    h.SetDayKindRange("F", "Feiertag", monday + 2, monday + 2);
    h.SetDayKindRange("U", "Urlaub", monday + 3, monday + 4);
    // Each call counts once, however many days it sets: two calls made one entry for Wednesday and
    // two for Thursday and Friday.
    EXPECT_EQ(calendar.ChangeCount(), 2);
    EXPECT_EQ(h.Count(), 3);

    // "A" over the week removes the holiday but keeps the bank holiday ...
    h.SetDayKindRange("A", "", monday, monday + 6);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.CodeOfDate(monday + 2), QStringLiteral("F"));
    // ... which goes only on its own.
    h.SetDayKindRange("A", "", monday + 2, monday + 2 + 0.75);
    // The 0.75 is only a time of day. Start and end fall on the same date, so the call is for a
    // single day and may remove the "F".
    EXPECT_EQ(h.Count(), 0);

    // A range skips days with an "A" entry read from a file; a single day is overwritten.
    ASSERT_TRUE(h.LoadFromLines({"[Kalender]", "Wochenende=71", "05.03.2024=A;"}));
    // The "A" entry of 5 March is monday + 1, in the middle of this range: Monday becomes "U" and
    // Tuesday keeps its "A".
    h.SetDayKindRange("U", "Urlaub", monday, monday + 2);
    EXPECT_EQ(h.CodeOfDate(monday + 1), QStringLiteral("A"));
    EXPECT_EQ(h.CodeOfDate(monday), QStringLiteral("U"));
    h.SetDayKindRange("F", "x", monday + 1, monday + 1);
    EXPECT_EQ(h.CodeOfDate(monday + 1), QStringLiteral("F"));

    // A backward range changes nothing but still counts.
    const int count = h.Count();
    // Both values are taken just before the call, since the calls above have already raised the
    // count.
    const int changes = calendar.ChangeCount();
    h.SetDayKindRange("F", "x", monday + 10, monday + 5);
    EXPECT_EQ(h.Count(), count);
    EXPECT_EQ(calendar.ChangeCount(), changes + 1);
}

TEST(CalendarList, ScansSortsSavesAndDeletes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // Each entry is a code and a name, and the list is used in both directions: a.cal gets its
    // code from the name, c.Cal its name from the code.
    WriteLines(folder + "country.cnt", {"[Language]", "Count=1", "0=Deutsch", "[Deutsch]", "Count=3",
                                        "0=A;Österreich", "1=CH;Schweiz", "2=D;Deutschland"});
    WriteLines(folder + "b.CAL",
               {"[Kalender]", "LandKZ=D", "Land=Deutschland", "Kalender=Bayern", "Wochenende=71"});
    WriteLines(folder + "a.cal",
               {"[Kalender]", "LandKZ=", "Land=Österreich", "Kalender=Wien", "Wochenende=71"});
    // Same country and calendar name as b.CAL, so the two give one entry in the list.
    WriteLines(folder + "dup.cal",
               {"[Kalender]", "LandKZ=D", "Land=Deutschland", "Kalender=Bayern", "Wochenende=71"});
    WriteLines(folder + "c.Cal", {"[Kalender]", "LandKZ=CH", "Land=", "Kalender=Zürich", "Wochenende=71"});
    WriteLines(folder + "notes.txt", {"Kalender=no calendar"});

    TKX_CalendarList list;
    list.SetFolder(dir.path());
    // Only the file name counts here, not the folder or the case: this path from elsewhere marks
    // b.CAL as the standard calendar.
    list.SetSelected(QStringLiteral("C:\\Programme\\SysData\\B.cal"));
    list.ScanFolder();
    ASSERT_EQ(list.Count(), 3);
    // By country name, then calendar name; the code fills in a missing country name.
    EXPECT_EQ(list.GetCalendar(0)->Name(), QStringLiteral("Bayern"));
    // "Österreich" comes before "Schweiz", so the umlaut sorts like an O; by plain character codes
    // it would come last.
    EXPECT_EQ(list.GetCalendar(1)->Name(), QStringLiteral("Wien"));
    EXPECT_EQ(list.GetCalendar(2)->Country(), QStringLiteral("Schweiz"));
    EXPECT_TRUE(list.GetCalendar(0)->IsStandard());
    EXPECT_FALSE(list.GetCalendar(1)->IsStandard());
    // The missing code was taken from the country list and counts as a change.
    EXPECT_EQ(list.GetCalendar(1)->CountryCode(), QStringLiteral("A"));
    // The one change is the code filled in for Wien. The country name filled in for Zürich does
    // not count.
    EXPECT_EQ(list.ModifiedCount(), 1);
    EXPECT_EQ(list.IndexOfFile(folder + "A.CAL"), 1);
    EXPECT_EQ(list.IndexOfFile(folder + "none.cal"), -1);

    // A bare file name works too, and the mark moves at once without another scan.
    list.SetSelected(QStringLiteral("c.cal"));
    EXPECT_TRUE(list.GetCalendar(2)->IsStandard());
    EXPECT_FALSE(list.GetCalendar(0)->IsStandard());

    // Entry 2 is marked once and stays marked; entry 0 is toggled twice, which takes its mark off
    // again.
    list.ToggleDelete(2);
    list.ToggleDelete(0);
    list.ToggleDelete(0);
    EXPECT_TRUE(list.IsMarkedForDeletion(2));
    EXPECT_FALSE(list.IsMarkedForDeletion(0));
    QStringList errors;
    // One call does both jobs: it deletes the marked c.Cal and writes the changed a.cal, whose
    // second line then holds the code filled in by the scan.
    EXPECT_TRUE(list.SaveAll(&errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + "c.Cal"));
    // The deleted entry was the last, and asking for its old index gives false.
    EXPECT_FALSE(list.IsMarkedForDeletion(2));
    EXPECT_EQ(list.ModifiedCount(), 0);
    EXPECT_EQ(ReadLines(folder + "a.cal").value(1), QStringLiteral("LandKZ=A"));
}

TEST(CalendarHeaderList, ReadsTheHeadOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    WriteLines(folder + "one.cal",
               {"[Kalender]", "LandKZ=ch", "Land=Schweiz", "Kalender=Bern", "Wochenende=71"});
    // With four lines this file is shorter than the part that is read, which is no error.
    WriteLines(folder + "two.CAL", {"[Kalender]", "LandKZ=D", "Land=Deutschland", "Kalender=Berlin"});
    // Keys below the fifth line are not seen.
    WriteLines(folder + "three.cal", {"[Kalender]", "Wochenende=71", "DateFormat=dd.mm.yyyy",
                                      "Arbeitszeit1=", "Arbeitszeit2=", "Kalender=Spät"});
    // The section heading counts as one of the five lines, so "Kalender=" in three.cal is on the
    // sixth and its header stays without name and country.
    TKX_CalendarHeaderList list;
    list.SetFolder(folder);
    list.ScanFolder();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetHeader(0)->Name(), QString()) << "empty country sorts first";
    EXPECT_EQ(list.GetHeader(1)->Name(), QStringLiteral("Berlin"));
    EXPECT_EQ(list.GetHeader(2)->CountryCode(), QStringLiteral("CH"));
    EXPECT_FALSE(list.GetHeader(2)->Flag().isNull());
    EXPECT_EQ(list.GetHeader(2)->FileName(), folder + "one.cal");
    // An index past the end gives null instead of failing.
    EXPECT_EQ(list.GetHeader(3), nullptr);
}

TEST(CalendarFile, DayWithoutWorkingTimeStaysSoAcrossTheFile)
{
    QTemporaryDir dir;
    TKX_CalendarFile calendar;
    calendar.SetName(QStringLiteral("Frei"));
    calendar.WorkingDay(4)->TakeWorkingTimes(QString()); // Wednesday: no working time
    ASSERT_EQ(calendar.WorkingDay(4)->Slots(), TKX_WorkingSlots{});
    const QString path = dir.filePath("frei.cal");
    ASSERT_TRUE(calendar.SaveToFile(path));
    // The key must be written even when it is empty: a missing key would bring the default times
    // back on loading.
    EXPECT_TRUE(ReadLines(path).contains(QStringLiteral("Arbeitszeit4=")));

    TKX_CalendarFile back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.WorkingDay(4)->Slots(), TKX_WorkingSlots{});
    EXPECT_EQ(back.WorkingDay(3)->Slots(), DefaultWorkingSlots());
    EXPECT_EQ(back.ChangeCount(), 0);

    // A file without the key keeps the default, as files without it always read.
    QStringList lines = SampleFile;
    // Takes out the key of Sunday only. Saturday keeps its empty key, so one file shows both
    // cases: a missing key gives the default times, an empty one no working time.
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Arbeitszeit1")); });
    WriteLines(path, lines);
    TKX_CalendarFile missing;
    ASSERT_TRUE(missing.LoadFromFile(path));
    EXPECT_EQ(missing.WorkingDay(1)->Slots(), DefaultWorkingSlots());
    EXPECT_EQ(missing.WorkingDay(7)->Slots(), TKX_WorkingSlots{});
}

TEST(CalendarFile, SpecialDaysSurviveADatePatternThatCannotHoldThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kurz.cal");
    struct Case {
        const char *pattern;
        // The pattern expected in the saved file, which differs from the one set when that one
        // would lose part of a date.
        const char *writtenPattern;
    };
    const Case cases[] = {
        {"dd.mm.yy", "dd.mm.yyyy"}, // 2060 would read back as 1960
        {"dd.mm", "dd.mm.yyyy"},    // no year at all
        {"yyyy-mm-dd", "yyyy-mm-dd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        TKX_CalendarFile calendar;
        // The pattern is taken as it is; it is replaced only if need be, when the file is saved.
        calendar.Holidays().SetDateFormat(QString::fromLatin1(c.pattern));
        calendar.Holidays().SetDayKindRange("F", "Neujahr", DateOf(2060, 1, 1), DateOf(2060, 1, 1));
        calendar.Holidays().SetDayKindRange("U", "Urlaub", DateOf(2024, 8, 5), DateOf(2024, 8, 5));
        // All cases save to the same path, so each one replaces the file of the case before it.
        ASSERT_TRUE(calendar.SaveToFile(path));
        EXPECT_TRUE(
            ReadLines(path).contains(QStringLiteral("DateFormat=") + QString::fromLatin1(c.writtenPattern)));

        TKX_CalendarFile back;
        ASSERT_TRUE(back.LoadFromFile(path));
        // Both days must come back, also 5 August 2024, which "dd.mm.yy" alone could have held:
        // the whole file uses one pattern.
        ASSERT_EQ(back.Holidays().Count(), 2);
        EXPECT_EQ(back.Holidays().CodeOfDate(DateOf(2060, 1, 1)), QStringLiteral("F"));
        EXPECT_EQ(back.Holidays().TextOfDate(DateOf(2024, 8, 5)), QStringLiteral("Urlaub"));
    }
}

TEST(CalendarFile, SavingOntoAFolderIsRefused)
{
    QTemporaryDir dir;
    // No slash at the end, so the path is taken as the name of a file, and a folder already has
    // that name.
    const QString folder = dir.filePath("Kalender");
    ASSERT_TRUE(QDir().mkpath(folder));
    TKX_CalendarFile calendar;
    calendar.SetName(QStringLiteral("Bau"));
    calendar.SetFileName(dir.filePath("alt.cal"));
    calendar.SetWeekend(71);
    QString error;
    EXPECT_FALSE(calendar.SaveToFile(folder, &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal must not fall back to picking a free name inside the folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // The calendar still belongs to its earlier file and stays modified, so the edit can be saved
    // there later.
    EXPECT_EQ(calendar.FileName(), dir.filePath("alt.cal"));
    EXPECT_TRUE(calendar.IsModified());
}
