/*
 * Checks how a plan header recognises a file from its first section or line, reads the project
 * section and stays in step with a bar document. Inputs are built as text, written as Windows-1252
 * bytes into a temporary folder, and their paths go either to CheckFileType or through SetFileName
 * to ReadHeader. A scripted prompt is in force during the fixture's tests, so messages land in a
 * log that can be counted and compared. Tests that tie a header to a document set the tie first,
 * because values pass between the two only while it exists.
 */
#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "common/test_support.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "foundation/password_scrambler.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Gives a test its own folder and prompt log, so files or messages of one test cannot show up in
// another.
class PlanHeaderTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no path is ever built on a
    // folder that could not be created.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Returns the full path so that it can be passed straight to the header. A failed write is
    // reported with EXPECT because the ASSERT macros need a function that returns void; the test
    // then goes on with the path.
    QString Write(const QString &name, const QString &text)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(text)));
        return path;
    }

    // The three values are filled in by one arg call, so a percent sign inside a value is not
    // taken for a further placeholder. An empty protection leaves a blank line where READONLY or
    // Passwort would stand.
    QString SystemSection(const QString &type, const QString &version, const QString &protection)
    {
        return QStringLiteral("[System]\r\nType=%1\r\nVersion=%2\r\nComputer=PC7\r\n%3\r\n\r\n")
            .arg(type, version, protection);
    }

    QTemporaryDir m_folder;
    TKX_ScriptedPrompt m_prompt;
    // Declared after the prompt it points to: members are destroyed in reverse order, so the scope
    // ends while the prompt still exists.
    TKX_PromptScope m_scope{&m_prompt};
};

} // namespace

TEST_F(PlanHeaderTest, RecognisesTheFileTypes)
{
    // Type and version are matched without regard to case or outer blanks, as row b shows.
    // Clipboard and undo types count with version 3.0 but not with 2.0. A file that opens but is
    // not recognised reports "unbekannt" and the fixed version "3.0": rows f and g hold 2.0 and
    // still give 3.0. The two older formats carry their version in a quoted first line instead of
    // a section.
    struct Case {
        const char *name;
        QString text;
        int kind;
        const char *product;
        const char *version;
    } cases[] = {
        {"a.kvd", SystemSection("Brentwick Korvina", "3.0", ""), pfkPlan30, "Brentwick Korvina", "3.0"},
        {"b.kvd", SystemSection("brentwick korvina ", " 2.0", ""), pfkPlan20, "Brentwick Korvina", "2.0"},
        {"c.kvd", SystemSection("Brentwick Korvina", "1.0", ""), pfkPlan10, "Brentwick Korvina", "1.0"},
        {"d.clp", SystemSection("Korvina Clipboard-File", "3.0", ""), pfkClipboard30, "Brentwick Korvina",
         "3.0"},
        {"e.001", SystemSection("Brentwick Korvina UNDO Datei", "3.0", ""), pfkUndo30, "Brentwick Korvina",
         "3.0"},
        {"f.001", SystemSection("Brentwick Korvina UNDO Datei", "2.0", ""), pfkUnknown, "unbekannt", "3.0"},
        {"g.clp", SystemSection("Korvina Clipboard-File", "2.0", ""), pfkUnknown, "unbekannt", "3.0"},
        {"h.zvp", QStringLiteral("\"TOLVANE ZIVIZAVENPLAN VERSION:2\"\r\nx\r\n"), pfkOlderLine2,
         "Tolvane Zivizavenplan", "2"},
        {"i.zvp", QStringLiteral("   \"tolvane zivizavenplan version:3\"  \r\nx\r\n"), pfkOlderLine3,
         "Tolvane Zivizavenplan", "3"},
        {"j.txt", QStringLiteral("irgendwas\r\n"), pfkUnknown, "unbekannt", "3.0"},
        {"k.txt", SystemSection("Fremdes Programm", "3.0", ""), pfkUnknown, "unbekannt", "3.0"},
        {"l.kvd", QStringLiteral("[System]\r\n"), pfkUnknown, "unbekannt", "3.0"},
    };
    for (const Case &c : cases) {
        // A fresh header per row keeps the result of the row before from passing for this one's.
        TKX_PlanHeader header;
        const QString path = Write(QString::fromLatin1(c.name), c.text);
        EXPECT_EQ(header.CheckFileType(path), c.kind) << c.name;
        EXPECT_EQ(header.ProductText(), QString::fromLatin1(c.product)) << c.name;
        EXPECT_EQ(header.VersionText(), QString::fromLatin1(c.version)) << c.name;
        EXPECT_FALSE(header.ReadOnlyMark);
    }
    // A new header has an empty version text. Finding it still empty tells a file that could not
    // be opened from one that was opened and not recognised, which would give "3.0".
    TKX_PlanHeader header;
    EXPECT_EQ(header.CheckFileType(m_folder.filePath(QStringLiteral("fehlt.kvd"))), pfkUnknown);
    EXPECT_TRUE(header.VersionText().isEmpty()); // unchanged when the file cannot be opened
}

TEST_F(PlanHeaderTest, ReadOnlyMarkAndVersionTwo)
{
    TKX_PlanHeader header;
    const QString path =
        Write(QStringLiteral("plan.kvd"), SystemSection("Brentwick Korvina", "2.0", "READONLY=1"));
    EXPECT_EQ(header.CheckFileType(path), pfkPlan20);
    EXPECT_TRUE(header.ReadOnlyMark);
    EXPECT_EQ(header.VersionText(), QStringLiteral("2.0"));
    // Version 2.0 is a known one, so neither it nor the read-only mark may lead to a message.
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(PlanHeaderTest, NewerVersionOfAPlanIsToldOnlyForPlanFiles)
{
    TKX_PlanHeader header;
    // The extension is in capitals on purpose: the message depends on the file being a plan by its
    // name, and that comparison ignores case.
    const QString plan =
        Write(QStringLiteral("neu.KVD"), SystemSection("Brentwick Korvina", "4.0", "READONLY=1"));
    EXPECT_EQ(header.CheckFileType(plan), pfkUnknown);
    // Must be an ASSERT, since the next lines index into the log.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkInformation);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral(
        "Unbekanntes KVD-Dateiformat, laden nicht möglich !!!\r\nWahrscheinlich wurde die Datei mit "
        "einer neueren Korvina Version erstellt.\r\nUpdateinformationen erhalten Sie unter ")));
    const QString other = Write(QStringLiteral("neu.txt"), SystemSection("Brentwick Korvina", "4.0", ""));
    EXPECT_EQ(header.CheckFileType(other), pfkUnknown);
    // Still the one entry from the first file: the same content under a .txt name is refused
    // silently.
    EXPECT_EQ(m_prompt.Log().size(), 1u);
}

TEST_F(PlanHeaderTest, PasswordLineIsUnscrambled)
{
    TKX_BarDocument document;
    TKX_PlanHeader header;
    // Tied before the check, so that the password and version found in the file also reach the
    // document.
    document.SetPlanHeader(&header);
    // The file holds the scrambled form; header and document are both expected to give back the
    // plain text.
    const QString path =
        Write(QStringLiteral("p.kvd"),
              SystemSection("Brentwick Korvina", "3.0", "Passwort=" + ScramblePassword("GEHEIM")));
    EXPECT_EQ(header.CheckFileType(path), pfkPlan30);
    EXPECT_EQ(header.Password(), QStringLiteral("GEHEIM"));
    EXPECT_EQ(document.PasswordText, QStringLiteral("GEHEIM"));
    EXPECT_EQ(document.FileVersion(), QStringLiteral("3.0"));
    document.SetPlanHeader(nullptr);
}

TEST_F(PlanHeaderTest, ReadsTheHeaderSection)
{
    const QString path =
        Write(QStringLiteral("kopf.kvd"),
              SystemSection("Brentwick Korvina", "3.0", "") +
                  QStringLiteral("[Projektkopf]\r\nProjektAktiv=0\r\nProjekt=Neubau Halle 3\r\n"
                                 "SHORTDATEFORMAT=dd.mm.yyyy\r\nDatumVon=01.03.2007\r\n"
                                 "DTDatumVon=40000\r\nKalender=D_BW.cal\r\n"
                                 "ProfilName=Standard\r\nProfilDatei=ZIVIZAV.KVF\r\n"
                                 "PROJLEADER=Frau Weber\r\nCOMMENT=a=b\r\nACTIVELAYER=abc\r\n"
                                 "Unbekannt=1\r\n\r\n[Layer0]\r\nPROJEKT=Falsch\r\n"));
    // Several traps sit in this section. The day number 40000 must win over the text date, the
    // comment must be split at its first equals sign only, an unknown key must be passed over, and
    // the PROJEKT line under [Layer0] must not replace the title.
    TKX_PlanHeader header;
    header.DataFolder = m_folder.path();
    header.SetFileName(path);
    EXPECT_EQ(header.ReadHeader(), 0);
    EXPECT_EQ(header.Title(), QStringLiteral("Neubau Halle 3"));
    EXPECT_DOUBLE_EQ(header.StartDate(), 40000);
    EXPECT_TRUE(header.WithoutEndDate);
    // Without an end date in the file the frame is given 3700 days from its start: 40000 + 3700 =
    // 43700.
    EXPECT_DOUBLE_EQ(header.EndDate(), 43700);
    EXPECT_EQ(header.CalendarFile(), QStringLiteral("D_BW.cal"));
    EXPECT_EQ(header.ProfileName(), QStringLiteral("Standard"));
    EXPECT_EQ(header.ProfileFile(), QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(header.ProjectLeader(), QStringLiteral("Frau Weber"));
    EXPECT_EQ(header.Comment(), QStringLiteral("a=b"));
    EXPECT_FALSE(header.ProjectActive());
    EXPECT_EQ(header.ActiveLayerIndex, 0); // a value that is no number changes nothing
    // Without a SETTINGFILE line the path is made from the data folder and a fixed name; a name
    // given in the file is taken as it stands, as the next test shows.
    EXPECT_EQ(header.SettingFile(), m_folder.path() + QStringLiteral("/brent.set"));
}

TEST_F(PlanHeaderTest, TextDateWhenTheDayNumberIsMissing)
{
    const QString path =
        Write(QStringLiteral("text.kvd"),
              SystemSection("Brentwick Korvina", "3.0", "") +
                  QStringLiteral("[Projektkopf]\r\nDatumVon=01.03.2007\r\nDTDatumBis=39600\r\n"
                                 "ACTIVELAYER=2\r\nSETTINGFILE=eigen.set\r\n\r\n"));
    // The start is given as text only and the end as a day number only, so both ways of reading a
    // date are used in one file. An end date in the file also clears WithoutEndDate.
    TKX_PlanHeader header;
    header.SetFileName(path);
    EXPECT_EQ(header.ReadHeader(), 0);
    EXPECT_DOUBLE_EQ(header.StartDate(), 39142); // 1 March 2007
    EXPECT_FALSE(header.WithoutEndDate);
    EXPECT_DOUBLE_EQ(header.EndDate(), 39600);
    EXPECT_EQ(header.ActiveLayerIndex, 2);
    EXPECT_EQ(header.SettingFile(), QStringLiteral("eigen.set"));
}

// One header reads several plans in turn: each gives its own frame, and the day number wins
// over the text date whichever comes first.
TEST_F(PlanHeaderTest, EachHeaderReadTakesTheDatesOfItsFile)
{
    // Row two gives 39142 + 3700 = 42842 as its end. Row four mixes the forms: the start is the
    // day number 40000, the end the text date 39143, and that end is kept although it lies before
    // the start. The last row has no dates and must fall back to 0 and 3700, not to the frame of
    // the plan read before.
    struct Case {
        const char *section;
        double start;
        double end;
        bool withoutEnd;
    } cases[] = {
        {"DTDatumVon=40000\r\nDTDatumBis=40100\r\n", 40000, 40100, false},
        {"DatumVon=01.03.2007\r\n", 39142, 39142 + 3700, true},
        {"DTDatumVon=40000\r\nDatumVon=01.03.2007\r\n", 40000, 43700, true},
        {"DatumVon=01.03.2007\r\nDTDatumVon=40000\r\nDatumBis=02.03.2007\r\n", 40000, 39143, false},
        {"Projekt=ohne Daten\r\n", 0, 3700, true},
    };
    // One header for the whole loop, since values left over from the previous file are what this
    // test looks for.
    TKX_PlanHeader header;
    int i = 0;
    for (const Case &c : cases) {
        const QString path = Write(QStringLiteral("plan%1.kvd").arg(i++),
                                   SystemSection("Brentwick Korvina", "3.0", "") +
                                       QStringLiteral("[Projektkopf]\r\n") + QString::fromLatin1(c.section));
        header.SetFileName(path);
        EXPECT_EQ(header.ReadHeader(), 0) << c.section;
        EXPECT_DOUBLE_EQ(header.StartDate(), c.start) << c.section;
        EXPECT_DOUBLE_EQ(header.EndDate(), c.end) << c.section;
        EXPECT_EQ(header.WithoutEndDate, c.withoutEnd) << c.section;
    }
}

TEST_F(PlanHeaderTest, ReadHeaderRefusesWhatIsNoPlan)
{
    // Two different refusals give the same -1: a path that cannot be opened, and a clipboard file,
    // which CheckFileType does recognise but which is no plan.
    TKX_PlanHeader header;
    header.SetFileName(m_folder.filePath(QStringLiteral("fehlt.kvd")));
    EXPECT_EQ(header.ReadHeader(), -1);
    header.SetFileName(Write(QStringLiteral("c.clp"), SystemSection("Korvina Clipboard-File", "3.0", "")));
    EXPECT_EQ(header.ReadHeader(), -1);
}

TEST_F(PlanHeaderTest, NewPlanNamesAreCountedUp)
{
    TKX_PlanHeader header;
    header.DataFolder = m_folder.path();
    // An empty name asks for a free one in the data folder, so DataFolder has to be set before
    // this call.
    header.SetFileName(QString());
    EXPECT_EQ(header.FileName(), QStringLiteral("NONAME.KVD"));
    Write(QStringLiteral("NONAME.KVD"), QStringLiteral("x"));
    // Written in small letters to show that a name counts as taken whatever its case. With
    // NONAME.KVD and noname1.kvd present, the next free name is NONAME2.KVD.
    Write(QStringLiteral("noname1.kvd"), QStringLiteral("x"));
    header.SetFileName(QString());
    EXPECT_EQ(header.FileName(), QStringLiteral("NONAME2.KVD"));
    header.SetFileName(QStringLiteral("C:\\Plaene\\Halle.KVD"));
    EXPECT_EQ(header.FileName(), QStringLiteral("C:\\Plaene\\Halle.KVD"));
}

TEST_F(PlanHeaderTest, HeaderAndDocumentKeepInStep)
{
    TKX_BarDocument document;
    {
        // The inner block makes the header die before the document, which must then drop its
        // pointer to it.
        TKX_PlanHeader header;
        header.SetTitle(QStringLiteral("Aus dem Kopf"));
        header.SetStartDate(40000);
        header.SetProjectLeader(QStringLiteral("Herr Roth"));
        // A document without title takes the header's values.
        document.SetPlanHeader(&header);
        EXPECT_EQ(document.Title, QStringLiteral("Aus dem Kopf"));
        EXPECT_DOUBLE_EQ(document.ProjectStart(), 40000);
        EXPECT_EQ(document.ProjectLeader, QStringLiteral("Herr Roth"));

        header.SetComment(QStringLiteral("Notiz"));
        EXPECT_EQ(document.Comment, QStringLiteral("Notiz"));
        // The count is taken just before the document changes its end date. One more change
        // afterwards means the header took the value once and did not send it round again.
        const int changes = header.ChangeCount();
        document.SetProjectEnd(40100);
        EXPECT_DOUBLE_EQ(header.EndDate(), 40100);
        EXPECT_EQ(header.ChangeCount(), changes + 1); // no echo back into the document
        EXPECT_FALSE(header.Loading);
        document.SetFileName(QStringLiteral("x.kvd"));
        EXPECT_EQ(header.FileName(), QStringLiteral("x.kvd"));
    }
    // The header went first; the document forgot it.
    EXPECT_EQ(document.PlanHeader(), nullptr);
    // Runs with no header tied, so it would reach a destroyed object if the document still held
    // the old one. The value 1 is also what the next header must receive.
    document.SetProjectStart(1);

    TKX_PlanHeader other;
    document.SetPlanHeader(&other);
    // A document with a title gives its values to the header.
    EXPECT_EQ(other.Title(), QStringLiteral("Aus dem Kopf"));
    EXPECT_DOUBLE_EQ(other.StartDate(), 1);
    EXPECT_EQ(other.Comment(), QStringLiteral("Notiz"));
    // Untying from the document's side has to clear the header's pointer back as well.
    document.SetPlanHeader(nullptr);
    EXPECT_EQ(other.Document(), nullptr);
}

TEST(PlanHeaderLines, KeyAndValue)
{
    // The first equals sign divides the line, so a value may contain more of them. A line without
    // one gives an empty key and an empty value, not the whole line as key.
    EXPECT_EQ(TKX_PlanHeader::KeyOfLine(QStringLiteral("a=b=c")), QStringLiteral("a"));
    EXPECT_EQ(TKX_PlanHeader::ValueOfLine(QStringLiteral("a=b=c")), QStringLiteral("b=c"));
    EXPECT_TRUE(TKX_PlanHeader::KeyOfLine(QStringLiteral("ohne")).isEmpty());
    EXPECT_TRUE(TKX_PlanHeader::ValueOfLine(QStringLiteral("ohne")).isEmpty());
}

TEST_F(PlanHeaderTest, CalendarSwapKeepsDurationsAndMovesOffNonWorkingDays)
{
    const QByteArray calendar =
        testsupport::readFileBytes(testsupport::programDataDir() + "/SysData/D_BW.cal");
    ASSERT_FALSE(calendar.isEmpty());
    QByteArray everyDay = calendar;
    // Turns a copy of the calendar into one where weekends are working days. The replacement does
    // nothing if the line is not found; the Saturday check further down would then fail.
    everyDay.replace("Wochenende=71", "Wochenende=0");
    ASSERT_TRUE(testsupport::writeFileBytes(m_folder.filePath(QStringLiteral("D_BW.cal")), calendar));
    ASSERT_TRUE(testsupport::writeFileBytes(m_folder.filePath(QStringLiteral("ALLE.CAL")), everyDay));

    TKX_BarDocument document;
    document.SetDataFolder(m_folder.path());
    // The title is set before the tie so that the document gives its frame to the header; without
    // a title it would take the header's values instead.
    document.Title = QStringLiteral("Halle");
    document.SetProjectStart(45000);
    document.SetProjectEnd(45060);
    TKX_PlanHeader header;
    document.SetPlanHeader(&header);

    // A name without folder is found in the data folder, whatever its case.
    header.SetCalendarFile(QStringLiteral("alle.cal"));
    EXPECT_EQ(document.CalendarFile(), QStringLiteral("alle.cal"));
    ASSERT_NE(document.DayList(), nullptr);
    // Both ends of the frame count: 45000 to 45060 are 61 days.
    EXPECT_EQ(document.DayList()->Count(), 61);
    EXPECT_TRUE(document.DayList()->IsWorkingDay(45003)); // a Saturday works in this calendar
    EXPECT_EQ(header.WorkingDay(2).Text(), QStringLiteral("8:00 - 12:00; 13:00 - 17:00"));

    TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
    bar->Row = 1;
    // Saturday at 8:00. With weekends worked, the three days run from Saturday to Monday, 45003 to
    // 45005.
    bar->SetStartDate(45003 + 8.0 / 24);
    bar->SetDuration(3);
    ASSERT_EQ(bar->Duration, 3);

    // In this calendar 45003 and 45004 are free, so the bar starts on Monday 45005 and its three
    // days end on Wednesday 45007. The duration is kept and the dates give way. The casts to int
    // below cut off the time of day.
    header.SetCalendarFile(QStringLiteral("D_BW.cal"));
    EXPECT_FALSE(document.DayList()->IsWorkingDay(45003));
    EXPECT_EQ(int(bar->StartDate), 45005); // the Monday after
    EXPECT_EQ(bar->Duration, 3);
    EXPECT_EQ(int(bar->EndDate), 45007);

    // Unknown files change nothing.
    header.SetCalendarFile(QStringLiteral("fehlt.cal"));
    EXPECT_EQ(document.CalendarFile(), QStringLiteral("D_BW.cal"));
    document.SetPlanHeader(nullptr);
}
