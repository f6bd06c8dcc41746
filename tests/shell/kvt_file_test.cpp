/*
 * Checks the .kvt template files, text files whose [System] section carries a type line and whose
 * [Body] holds the title, the named files and the switches. TKX_KVTFile loads, changes and saves
 * one of them, and TKX_KVTFileList gathers those of a folder. Many tests write a file with Write,
 * read it with Load, change it through the setters and compare the lines that SaveToFile leaves.
 * The base folder is set before loading or saving, because stored names are resolved in it and new
 * files are named in it. Messages go to a scripted prompt with a log.
 */
#include "shell/kvt_file.h"

#include "calendar/calendar_file.h"
#include "document/profiles/profil_def.h"
#include "foundation/app_settings.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// A system data folder with the shipped calendar, profile and settings file.
class KvtFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so no test starts without its
        // three files.
        ASSERT_TRUE(m_dir.isValid());
        m_base = QDir(m_dir.path()).canonicalPath() + QLatin1Char('/');
        for (const char *name : {"D_BW.cal", "ZIVIZAV.KVF", "BRENT.SET"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/") + QLatin1String(name),
                                    m_base + QLatin1String(name)));
    }

    QString Write(const QString &name, const QStringList &lines)
    {
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; a
        // failed write is reported and the test goes on.
        EXPECT_TRUE(WriteTextFileLines(m_base + name, lines));
        return m_base + name;
    }

    // The object comes back even when loading failed, so the flag has to be checked before the
    // values are used. The pointer is written to without a test and must not be null.
    std::unique_ptr<TKX_KVTFile> Load(const QString &name, bool *loaded)
    {
        auto file = std::make_unique<TKX_KVTFile>();
        file->SetBaseFolder(m_base);
        file->SetFileName(m_base + name);
        *loaded = file->LoadFromFile();
        return file;
    }

    QTemporaryDir m_dir;
    QString m_base;
    TKX_ScriptedPrompt m_prompt;
    // Declared after m_prompt, so it is built after the prompt and gone before it.
    TKX_PromptScope m_scope{&m_prompt};
};

// Months and both switches differ from a new template's values, so a key that is not read shows.
// The calendar carries a foreign folder and other letter case, and the section [Eigenes] stands
// for content that saving must carry along.
const QStringList kKvtWohnhaus = {
    QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"), QStringLiteral("Version=3.0"),
    QStringLiteral("[Body]"), QStringLiteral("Title=Wohnhaus"), QStringLiteral("Calendar=C:\\Alt\\d_bw.CAL"),
    QStringLiteral("Profil=ZIVIZAV.KVF"), QStringLiteral("Setting="),
    QStringLiteral("Template=C:\\Projekte\\Muster.kvd"), QStringLiteral("Months=18"), QStringLiteral("StartSiGe=1"),
    QStringLiteral("OpenNewDlg=1"), QStringLiteral("[Eigenes]"), QStringLiteral("Farbe=rot")};

} // namespace

TEST_F(KvtFileTest, ANewTemplateHasTwelveMonthsNoSwitchesAndNoChange)
{
    TKX_KVTFile file;
    EXPECT_EQ(file.Months(), 12);
    EXPECT_FALSE(file.StartSiGe());
    EXPECT_FALSE(file.OpenNewDlg());
    EXPECT_EQ(file.Title(), QString());
    EXPECT_FALSE(file.IsModified());
    EXPECT_EQ(file.Owner(), nullptr);
}

TEST_F(KvtFileTest, ReadsEveryKeyResolvingTheNamedFilesInTheBaseFolder)
{
    Write(QStringLiteral("WOHNHA1.kvt"), kKvtWohnhaus);
    bool loaded = false;
    auto file = Load(QStringLiteral("WOHNHA1.kvt"), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(file->Title(), QStringLiteral("Wohnhaus"));
    // The folder of a stored name does not count; the file is found in other letter case.
    EXPECT_EQ(file->CalendarFile(), m_base + QStringLiteral("D_BW.cal"));
    EXPECT_EQ(file->ProfileFile(), m_base + QStringLiteral("ZIVIZAV.KVF"));
    // An empty value is the base folder itself: the default settings.
    EXPECT_EQ(file->SettingFile(), m_base);
    EXPECT_EQ(file->TemplateFile(), QStringLiteral("C:\\Projekte\\Muster.kvd"));
    EXPECT_EQ(file->Months(), 18);
    EXPECT_TRUE(file->StartSiGe());
    EXPECT_TRUE(file->OpenNewDlg());
    EXPECT_FALSE(file->IsModified());
    // The named calendar and profile were read for display; no settings file was named.
    EXPECT_TRUE(file->CalendarLoaded());
    EXPECT_FALSE(file->CalendarInfo().Name().isEmpty());
    EXPECT_TRUE(file->ProfileLoaded());
    EXPECT_EQ(file->ProfileInfo().ProfilType(), QStringLiteral("PT_ZIVIZAV"));
    EXPECT_FALSE(file->SettingsLoaded());
}

TEST_F(KvtFileTest, MissingKeysReadAsTwelveMonthsAndSwitchesOff)
{
    Write(QStringLiteral("KURZ1.kvt"), {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                                        QStringLiteral("[Body]"), QStringLiteral("Title=Kurz")});
    bool loaded = false;
    auto file = Load(QStringLiteral("KURZ1.kvt"), &loaded);
    ASSERT_TRUE(loaded) << "a file without Version loads like any other";
    EXPECT_EQ(file->Months(), 12);
    EXPECT_FALSE(file->StartSiGe());
    EXPECT_FALSE(file->OpenNewDlg());
    EXPECT_EQ(file->TemplateFile(), QString());
}

TEST_F(KvtFileTest, OnlyTheExactTypeIsATemplate)
{
    // The type line is compared to the letter: lower case or one blank at the end is enough to
    // refuse the file. The version does not decide, and "Version=9" loads.
    struct Case {
        QStringList lines;
        bool loads;
    } cases[] = {
        {{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"), QStringLiteral("Version=9")}, true},
        {{QStringLiteral("[System]"), QStringLiteral("Type=brentwick kvt file")}, false},
        {{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File ")}, false},
        {{QStringLiteral("[System]")}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        Write(QStringLiteral("T.kvt"), c.lines);
        bool loaded = true;
        Load(QStringLiteral("T.kvt"), &loaded);
        EXPECT_EQ(loaded, c.loads) << c.lines.join(QLatin1Char('|')).toStdString();
    }
    bool loaded = true;
    Load(QStringLiteral("FEHLT.kvt"), &loaded);
    EXPECT_FALSE(loaded);
}

TEST_F(KvtFileTest, ASetterCountsAChangeOnlyForAnotherValue)
{
    TKX_KVTFile file;
    // These are the values a new template already has, so none of the five calls counts.
    file.SetTitle(QString());
    file.SetMonths(12);
    file.SetStartSiGe(false);
    file.SetOpenNewDlg(false);
    file.SetTemplateFile(QString());
    EXPECT_FALSE(file.IsModified());
    file.SetTitle(QStringLiteral("Bau"));
    file.SetTitle(QStringLiteral("Bau"));
    EXPECT_EQ(file.ChangeCount(), 1);
    file.SetTitle(QStringLiteral("bau"));
    EXPECT_EQ(file.ChangeCount(), 2) << "letter case counts";
    // A missing file keeps its path and leaves the display object as it was.
    file.SetCalendarFile(m_base + QStringLiteral("D_BW.cal"));
    const QString name = file.CalendarInfo().Name();
    file.SetCalendarFile(m_base + QStringLiteral("WEG.CAL"));
    EXPECT_EQ(file.CalendarFile(), m_base + QStringLiteral("WEG.CAL"));
    EXPECT_EQ(file.CalendarInfo().Name(), name);
    // "Bau" is the first change, "bau" the second, the calendar that exists the third and the
    // missing "WEG.CAL" the fourth: a new path counts even when its file is missing.
    EXPECT_EQ(file.ChangeCount(), 4);
}

TEST_F(KvtFileTest, SavingWritesTheKeysInOrderWithNamePartsAndKeepsForeignSections)
{
    Write(QStringLiteral("WOHNHA1.kvt"), kKvtWohnhaus);
    bool loaded = false;
    auto file = Load(QStringLiteral("WOHNHA1.kvt"), &loaded);
    ASSERT_TRUE(loaded);
    file->SetMonths(24);
    file->SetOpenNewDlg(false);
    ASSERT_TRUE(file->IsModified());
    ASSERT_TRUE(file->SaveToFile());
    EXPECT_FALSE(file->IsModified());
    EXPECT_EQ(file->FileName(), m_base + QStringLiteral("WOHNHA1.kvt"));
    // The calendar and profile are written as bare names, in the letter case of the files found:
    // "d_bw.CAL" has become "D_BW.cal". The settings path was the base folder itself and goes back
    // to an empty value, while the template keeps its full path. A file that cannot be read gives
    // an empty list and fails the comparison.
    EXPECT_EQ(ReadTextFileLines(m_base + QStringLiteral("WOHNHA1.kvt")).value_or(QStringList()),
              (QStringList{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                           QStringLiteral("Version=3.0"), QStringLiteral("[Body]"), QStringLiteral("Title=Wohnhaus"),
                           QStringLiteral("Calendar=D_BW.cal"), QStringLiteral("Profil=ZIVIZAV.KVF"),
                           QStringLiteral("Setting="), QStringLiteral("Template=C:\\Projekte\\Muster.kvd"),
                           QStringLiteral("Months=24"), QStringLiteral("StartSiGe=1"), QStringLiteral("OpenNewDlg=0"),
                           QStringLiteral("[Eigenes]"), QStringLiteral("Farbe=rot")}));
    EXPECT_TRUE(m_prompt.Log().empty());
}

// A database model names its project under "Project" in the body; the key is read back, and it
// goes again when the project is cleared.
TEST_F(KvtFileTest, TheProjectOfADatabaseModelIsWrittenOnlyWhenNamed)
{
    Write(QStringLiteral("WOHNHA1.kvt"), kKvtWohnhaus);
    bool loaded = false;
    auto file = Load(QStringLiteral("WOHNHA1.kvt"), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(file->TemplateProject(), QString());
    file->SetTemplateFile(QStringLiteral("C:\\Projekte\\Termine.mdb"));
    file->SetTemplateProject(QStringLiteral("Rohbau Haus B"));
    ASSERT_TRUE(file->SaveToFile());
    const QStringList written = ReadTextFileLines(m_base + QStringLiteral("WOHNHA1.kvt")).value_or(QStringList());
    EXPECT_TRUE(written.contains(QStringLiteral("Template=C:\\Projekte\\Termine.mdb")));
    // indexOf gives -1 for a missing line, so this check also proves that the key was written; the
    // next one alone would pass with -1.
    EXPECT_GT(written.indexOf(QStringLiteral("Project=Rohbau Haus B")), written.indexOf(QStringLiteral("[Body]")));
    EXPECT_LT(written.indexOf(QStringLiteral("Project=Rohbau Haus B")), written.indexOf(QStringLiteral("[Eigenes]")));
    auto again = Load(QStringLiteral("WOHNHA1.kvt"), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(again->TemplateProject(), QStringLiteral("Rohbau Haus B"));
    again->SetTemplateProject(QString());
    ASSERT_TRUE(again->SaveToFile());
    // The lines are joined because contains on the list would compare whole lines, and the key has
    // to be gone with any value.
    EXPECT_FALSE(ReadTextFileLines(m_base + QStringLiteral("WOHNHA1.kvt"))
                     .value_or(QStringList())
                     .join(u'\n')
                     .contains(QStringLiteral("Project=")));
}

TEST_F(KvtFileTest, ANewTemplateIsNamedAfterItsTitleWithTheFirstFreeNumber)
{
    Write(QStringLiteral("WOHNHA1.kvt"), {});
    // "Wohnhaus Meier" is cut to WOHNHA in upper case, and as 1 is taken, 2 follows. In "Bau 3"
    // the 3 belongs to the name and the 1 is the number. Blanks, dashes and the "Ü" drop out, so
    // "--" leaves the number alone.
    struct Case {
        const char *title;
        const char *name;
    } cases[] = {
        {"Wohnhaus Meier", "WOHNHA2.kvt"}, {"Bau 3", "BAU31.kvt"}, {"Übung", "BUNG1.kvt"}, {"--", "1.kvt"}};
    for (const Case &c : cases) {
        TKX_KVTFile file;
        file.SetBaseFolder(m_base);
        file.SetTitle(QString::fromUtf8(c.title));
        EXPECT_EQ(file.MakeFileName(), m_base + QLatin1String(c.name)) << c.title;
    }
    TKX_KVTFile dash;
    dash.SetBaseFolder(m_base);
    dash.SetTitle(QStringLiteral("--"));
    // The save takes the name "1.kvt", so the next template with this title gets 2.
    ASSERT_TRUE(dash.SaveToFile());
    TKX_KVTFile second;
    second.SetBaseFolder(m_base);
    second.SetTitle(QStringLiteral("--"));
    EXPECT_EQ(second.MakeFileName(), m_base + QStringLiteral("2.kvt"));
}

TEST_F(KvtFileTest, AFailedWriteWarnsWithTheNameAndClearsTheChanges)
{
    TKX_KVTFile file;
    file.SetBaseFolder(m_base + QStringLiteral("gibtsnicht/"));
    file.SetTitle(QStringLiteral("Halle"));
    EXPECT_FALSE(file.SaveToFile());
    // After the failed save this flag no longer tells of unsaved changes; the return value and the
    // warning tell of the failure.
    EXPECT_FALSE(file.IsModified());
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().kind, pkWarning);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Beim Schreiben der Datei <%1gibtsnicht/HALLE1.kvt> ist ein Problem aufgetreten. "
                             "Bitte prüfen Sie den Dateinamen und die Benutzerrechte!")
                  .arg(m_base));
}

TEST_F(KvtFileTest, TheFolderScanListsTheTemplatesAndNamesTheFilesThatDoNotRead)
{
    TKX_KVTFileList list;
    list.BaseFolder = m_base;
    // The folder already holds a calendar, a profile and a settings file, and none of them is
    // counted.
    EXPECT_EQ(TKX_KVTFileList::CountFiles(m_base), 0);
    EXPECT_EQ(list.LoadFromFolder(m_base + QStringLiteral("fehlt")), 0);
    Write(QStringLiteral("A1.kvt"), {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                                     QStringLiteral("[Body]"), QStringLiteral("Title=Halle")});
    Write(QStringLiteral("B1.kvt"), {QStringLiteral("[System]"), QStringLiteral("Type=Fremd")});
    Write(QStringLiteral("C1.KVT"), {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                                     QStringLiteral("[Body]"), QStringLiteral("Title=Garage")});
    // Counting goes by the file name in any letter case and takes in B1.kvt; loading looks at the
    // type as well and leaves 2.
    EXPECT_EQ(TKX_KVTFileList::CountFiles(m_base), 3);
    ASSERT_EQ(list.LoadFromFolder(m_base), 2);
    // The order is that of the file names A1 and C1, not of the titles, which would put Garage
    // first.
    EXPECT_EQ(list.Title(0), QStringLiteral("Halle"));
    EXPECT_EQ(list.Title(1), QStringLiteral("Garage"));
    EXPECT_EQ(list.GetFile(1)->Owner(), &list);
    EXPECT_EQ(list.GetFile(1)->BaseFolder(), m_base);
    EXPECT_EQ(list.Rejected, QStringList{QStringLiteral("B1.kvt")});
    EXPECT_EQ(list.Folder(), m_base);
    // A folder without templates leaves the list as it was.
    QDir(m_base).mkdir(QStringLiteral("leer"));
    // The 0 is what this call found, not the size of the list.
    EXPECT_EQ(list.LoadFromFolder(m_base + QStringLiteral("leer")), 0);
    EXPECT_EQ(list.Count(), 2);
}
