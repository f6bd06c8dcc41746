/*
 * Saves plans as real files in a temporary folder, loads them back, and checks the result codes,
 * loading errors, prompts, file bytes and the lock and backup files beside the plan. The fixture's
 * document stands for the plan open on computer BAU-PC1; documents from NewDocument stand for
 * further windows of that computer or, under another name, for other computers. A lock left by one
 * document's save decides how another document's load ends, so several tests remove or rewrite it
 * between the two steps. Message texts are compared literally, and changing a wording in the
 * program fails here.
 */
#include "document/planfile/plan_storage.h"

#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "common/failing_device.h"
#include "common/test_support.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_writer_test_access.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_save_disk.h"
#include "document/profiles/profil_def.h"
#include "foundation/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// Joins the lines WritePlan returns with CR LF, in the version the document's SaveAs20 names. Two
// documents can be compared by it, and encoded in Windows-1252 it gives the bytes expected on
// disk.
QString PlanText(TKX_BarDocument &document)
{
    return JoinCrLf(WritePlan(document));
}

// The saving and the loading documents get the same columns from here, so a difference between
// their texts comes from the round trip and not from the setup.
void AddStorageColumns(TKX_BarDocument &document)
{
    AddTestColumns(document, {{"Vorgang", 13}, {"Anfang", 1}, {"Ende", 2}, {"Dauer", 3}});
}

} // namespace

// A small plan of three linked bars on the fixture's calendar, saved into a temporary folder.
class PlanStorageTest : public LinkFixture
{
protected:
    // Builds the plan in memory; nothing is saved yet, and a test that needs a file or a lock
    // calls SaveToFile itself. The undo folder lies inside m_dir, so snapshots disappear together
    // with it.
    PlanStorageTest()
    {
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        AddStorageColumns(m_document);
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        TKX_BarNode *a = NewBar(Start(3, 4), 3);
        TKX_BarNode *b = NewBar(Start(3, 11), 2);
        TKX_BarNode *c = NewBar(Start(3, 18), 5);
        a->SetActivityText(QString::fromUtf8("Baugrube ausheben"));
        c->SetActivityText(QString::fromUtf8("Bodenplatte betonieren"));
        Settled(a, b);
        // This link states its type and gets a wait of 2, so the comparison of texts also covers a
        // link with a wait.
        Settled(b, c, ltStartStart)->SetWaitTime(2);
        // Comes after the last bar and link, so the calculation sees the finished network.
        m_document.Recalculate(true);
    }

    // Forms a path in the temporary folder without creating or checking anything, so it also
    // serves for files meant to be missing.
    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A fresh document set up like the fixture's, for loading.
    std::unique_ptr<TKX_BarDocument> NewDocument(const char *computer = "BAU-PC1") const
    {
        auto document = std::make_unique<TKX_BarDocument>();
        document->ComputerName = QString::fromLatin1(computer);
        document->SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        document->Calendar().SetWeekend(71);
        document->LinkScheduler().InstallServices();
        AddStorageColumns(*document);
        return document;
    }

    // Qt replaces the X's with random characters, which gives a test its own folder, and removes
    // the folder with its contents when the fixture goes. Being a member, it exists before the
    // constructor's body, which already uses it.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/planstorage-XXXXXX")};
};

TEST_F(PlanStorageTest, SavedPlanLoadsBackWithTheSameText)
{
    const QString path = Path("Rohbau.kvd");
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    auto loaded = NewDocument();
    // The save left a lock naming BAU-PC1. The loading document bears the same computer name and
    // is therefore let in; under another name the answer would be lrLockedElsewhere.
    EXPECT_EQ(loaded->LoadFromFile(path), lrLoaded);
    EXPECT_EQ(loaded->LoadingErrors().Count(), 0);
    EXPECT_EQ(loaded->FileName(), path);
    EXPECT_FALSE(loaded->IsModified());
    // Writing both documents again compares columns, bars and links in one step: whatever the load
    // lost or changed shows up as a different text.
    EXPECT_EQ(PlanText(*loaded), PlanText(m_document));
}

TEST_F(PlanStorageTest, LoadResultsAndTheirLoadingErrors)
{
    ASSERT_TRUE(testsupport::writeFileBytes(Path("fremd.kvd"), "[Irgendwas]\r\nA=1\r\n"));
    ASSERT_EQ(m_document.SaveToFile(Path("belegt.kvd")), TKX_SaveResult::Saved);
    // Replaces the lock the save has just made for BAU-PC1, so the plan looks open on another
    // computer.
    ASSERT_TRUE(TKX_PlanLockFile::Write(Path("belegt.kvd"), QStringLiteral("BUERO-7")));
    const QByteArray lockBefore = testsupport::readFileBytes(TKX_PlanLockFile::LockFileName(Path("belegt.kvd")));

    // The result of the load and the code in the error list are separate values: a plan locked
    // elsewhere answers lrLockedElsewhere, but its entry in the list has the code lecReadOnly.
    const struct {
        const char *file;
        int result;
        int errorCode;
        QString errorText;
    } cases[] = {
        {"fehlt.kvd", lrFileMissing, lecFileMissing, QStringLiteral("Datei nicht vorhanden")},
        {"fremd.kvd", lrUnknownFormat, lecUnknownFormat, QStringLiteral("Unbekanntes Dateiformat")},
        {"belegt.kvd", lrLockedElsewhere, lecReadOnly, QStringLiteral("Datei in Benutzung auf Computer BUERO-7")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        auto document = NewDocument();
        EXPECT_EQ(document->LoadFromFile(Path(c.file)), c.result);
        // An ASSERT, because the checks that follow fetch entry 0 and need it to exist.
        ASSERT_EQ(document->LoadingErrors().Count(), 1);
        EXPECT_EQ(document->LoadingErrors().GetItem(0)->Code, c.errorCode);
        EXPECT_EQ(document->LoadingErrors().GetItem(0)->Text, c.errorText);
        // The locked plan holds three bars, so a count of 0 shows that the refusal came before any
        // of them reached the document. The first layer itself exists even then.
        EXPECT_EQ(document->Layers().GetItem(0)->Bars().Count(), 0);
        // Closing the refused plan leaves the other computer's lock alone.
        document->DeleteLockFile();
    }
    // DeleteLockFile was called by a document that had been refused this very plan; unchanged
    // bytes show that it distinguishes its own lock from a foreign one.
    EXPECT_EQ(testsupport::readFileBytes(TKX_PlanLockFile::LockFileName(Path("belegt.kvd"))), lockBefore);
    // On the computer named in the lock the plan opens.
    auto there = NewDocument("BUERO-7");
    EXPECT_EQ(there->LoadFromFile(Path("belegt.kvd")), lrLoaded);
    EXPECT_EQ(there->Layers().GetItem(0)->Bars().Count(), 3);
}

TEST_F(PlanStorageTest, AReadThatFailsPartWayIsAReadError)
{
    const QString path = Path("Rohbau.kvd");
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    m_document.DeleteLockFile();
    const QByteArray bytes = testsupport::readFileBytes(path);
    // The device gets the real bytes of the plan and half their size as the point of failure, so
    // the file starts as a proper plan and the answer has to be lrReadError, not lrUnknownFormat.
    // The object stays in scope to the end of the test because the second reader below must meet
    // the same failure, and the array it refers to is declared before it and outlives it.
    const testsupport::FilesOpenedThrough failing(
        [&bytes](const QString &) { return testsupport::FailingReadDevice::Opened(bytes, bytes.size() / 2); });
    auto document = NewDocument();
    EXPECT_EQ(document->LoadFromFile(path), lrReadError);
    ASSERT_EQ(document->LoadingErrors().Count(), 1);
    // The result says read error while the entry has the code lecOpenFailed: a failure during
    // reading is reported to the user with the message for opening.
    EXPECT_EQ(document->LoadingErrors().GetItem(0)->Code, lecOpenFailed);
    EXPECT_EQ(document->LoadingErrors().GetItem(0)->Text, QString::fromUtf8("Fehler beim öffnen der Datei"));
    // The plan file's own reader of a named file tells it too.
    auto direct = NewDocument();
    // This reader answers just true or false, so the reason has to be looked up in the document's
    // loading errors.
    EXPECT_FALSE(TKX_PlanFileReader(*direct).LoadFromFile(path));
    ASSERT_EQ(direct->LoadingErrors().Count(), 1);
    EXPECT_EQ(direct->LoadingErrors().GetItem(0)->Code, lecOpenFailed);
}

TEST_F(PlanStorageTest, LoadingTakesTheLockAndClosingFreesIt)
{
    const QString path = Path("Plan.kvd");
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    // Removes the lock made by the save. The one found further down can then come from the load
    // alone.
    QFile::remove(TKX_PlanLockFile::LockFileName(path));
    auto document = NewDocument();
    ASSERT_EQ(document->LoadFromFile(path), lrLoaded);
    const auto holder = TKX_PlanLockFile::Read(path);
    // Read gives an empty answer when there is no lock, so this must hold before holder is
    // dereferenced.
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Computer, QStringLiteral("BAU-PC1"));
    EXPECT_FALSE(holder->LockedAt.isEmpty());
    // The lock's name replaces the plan's extension instead of adding to it: Plan.kvd gives
    // Plan.PLK.
    EXPECT_EQ(TKX_PlanLockFile::LockFileName(path), Path("Plan.PLK"));
    // A second computer is kept out while the plan is open.
    auto other = NewDocument("BUERO-7");
    EXPECT_EQ(other->LoadFromFile(path), lrLockedElsewhere);
    document->DeleteLockFile();
    EXPECT_FALSE(QFileInfo::exists(Path("Plan.PLK")));
    // The same document that was refused a moment ago now loads the plan, so a refusal does not
    // spoil a document for a second try.
    EXPECT_EQ(other->LoadFromFile(path), lrLoaded);
}

TEST_F(PlanStorageTest, SaveKeepsTheNameAndMakesTheBackupOfThePreviousFile)
{
    const QString path = Path("Rohbau.kvd");
    // Neither old file is a real plan; the distinct texts show which content ends up where. "alter
    // Stand" has to move into the backup and replace "ganz alter Stand" there.
    ASSERT_TRUE(testsupport::writeFileBytes(path, "alter Stand"));
    ASSERT_TRUE(testsupport::writeFileBytes(Path("Rohbau.~vd"), "ganz alter Stand"));
    // Makes the document modified first, otherwise the check after the save could not show that
    // saving clears the state.
    m_document.DocumentChanged();
    ASSERT_TRUE(m_document.IsModified());
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    EXPECT_EQ(testsupport::readFileBytes(Path("Rohbau.~vd")), QByteArray("alter Stand"));
    // The expected bytes are written anew from the document after the save, which works because
    // the same plan gives the same text again.
    EXPECT_EQ(testsupport::readFileBytes(path), EncodeWindows1252(PlanText(m_document)));
    EXPECT_EQ(m_document.FileName(), path);
    EXPECT_FALSE(m_document.IsModified());
    // The date comes from the fixture's clock, which permits an exact comparison.
    EXPECT_EQ(m_document.FileDate, m_clock.Now());
    // No other files beside the plan than its backup and its lock (no leftovers of the write).
    QStringList beside = QDir(m_dir.path()).entryList({QStringLiteral("Rohbau*")}, QDir::Files);
    // Puts the names in a fixed order by character code, whatever order the folder listing used: P
    // comes before k, and k before the tilde, hence PLK, kvd, ~vd.
    beside.sort();
    EXPECT_EQ(beside, (QStringList{QStringLiteral("Rohbau.PLK"), QStringLiteral("Rohbau.kvd"), QStringLiteral("Rohbau.~vd")}));

    // Another extension and letter case stay as the user typed them; no name gets ".KVD".
    const QString other = Path("zwischen.Plan");
    ASSERT_EQ(m_document.SaveToFile(other), TKX_SaveResult::Saved);
    EXPECT_EQ(m_document.FileName(), other);
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_FALSE(QFileInfo::exists(Path("zwischen.KVD")));
}

// The backup is the previous file as it was, whether the disk gives the old file a second name
// or copies it, also when the plan's name is a symbolic link (the link stays and leads to the new
// plan). Saving again makes the plan just saved the backup, and leaves the plan alone.
TEST_F(PlanStorageTest, TheBackupIsThePreviousFileWhetherLinkedOrCopied)
{
    struct Case {
        const char *name;
        bool linkFails;
        bool throughSymlink;
    };
    // The three cases are a disk that can link, one that cannot, and a plan reached through a
    // symbolic link. Each uses file names of its own, so no backup of an earlier case is in the
    // way.
    for (const Case &c : {Case{"verknuepft", false, false}, Case{"kopiert", true, false},
                          Case{"symbolisch", false, true}}) {
        SCOPED_TRACE(c.name);
        const QString real = Path(c.name) + QStringLiteral(".kvd");
        const QString backup = Path(c.name) + QStringLiteral(".~vd");
        ASSERT_TRUE(testsupport::writeFileBytes(real, "alter Stand"));
        QString path = real;
        if (c.throughSymlink) {
            path = Path(c.name) + QStringLiteral("-verweis.kvd");
            ASSERT_TRUE(QFile::link(real, path));
        }
        TKX_PlanSaveDisk disk = TKX_PlanSaveDisk::Real();
        // Only the Link step is replaced, and its answer false means that no second name could be
        // made; the save must then succeed by copying. The other steps remain those of the real
        // disk.
        if (c.linkFails)
            disk.Link = [](const QString &, const QString &) { return false; };
        // Set anew in each turn, so the failing Link of the second case does not reach the third.
        m_document.SetSaveDisk(disk);
        m_document.DocumentChanged();
        ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
        // Serves for the second save too: DocumentChanged marks the plan as modified but leaves
        // its text as it is.
        const QByteArray saved = EncodeWindows1252(PlanText(m_document));
        // The backup is named after the path that was saved, not after the file the link leads to:
        // symbolisch-verweis.kvd gets symbolisch-verweis.~vd.
        const QString backupOfPath = c.throughSymlink ? Path(c.name) + QStringLiteral("-verweis.~vd") : backup;
        EXPECT_EQ(testsupport::readFileBytes(backupOfPath), QByteArray("alter Stand"));
        EXPECT_EQ(testsupport::readFileBytes(path), saved);
        EXPECT_EQ(testsupport::readFileBytes(real), saved);
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.throughSymlink);
        m_document.DocumentChanged();
        ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
        EXPECT_EQ(testsupport::readFileBytes(backupOfPath), saved);
        EXPECT_EQ(testsupport::readFileBytes(path), saved);
        // Taking the backup away must not touch the plan. That would go wrong if the plan were
        // merely a link leading to its backup.
        QFile::remove(backupOfPath);
        EXPECT_EQ(testsupport::readFileBytes(path), saved);
    }
}

TEST_F(PlanStorageTest, FailedSaveKeepsNameModifiedStateAndOldFileAndTellsWhy)
{
    const QString path = Path("Rohbau.kvd");
    // A successful save first gives the document a name, a file and a lock; together with the
    // modified state these are what the failed save has to preserve.
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    m_document.DocumentChanged();
    const QByteArray before = testsupport::readFileBytes(path);
    m_prompt.ClearLog();

    // A folder that is a file: nothing can be written there.
    ASSERT_TRUE(testsupport::writeFileBytes(Path("keinOrdner"), "x"));
    const QString target = Path("keinOrdner") + QStringLiteral("/Neu.kvd");
    EXPECT_EQ(m_document.SaveToFile(target), TKX_SaveResult::Failed);
    EXPECT_EQ(m_document.FileName(), path);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(testsupport::readFileBytes(path), before);
    EXPECT_TRUE(QFileInfo::exists(Path("Rohbau.PLK")));
    // Two messages are expected in this order: one about the folder, then one about the file with
    // the reason on its next line. The size is asserted because both are fetched by index.
    ASSERT_EQ(m_prompt.Log().size(), 2u);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Auf Verzeichnis <")));
    EXPECT_TRUE(m_prompt.Log()[1].text.startsWith(QStringLiteral("Fehler beim Speichern der Datei ") + target +
                                                  QStringLiteral(" !\r\n")));
    // Nothing went to another folder instead.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("Neu.*")}, QDir::Files).isEmpty());
}

// Why a save failed is told in the program's own words, not in the file classes' English.
TEST_F(PlanStorageTest, AFailedSaveTellsWhyInGerman)
{
    // A folder that bears a plan's name, so the target exists but cannot be replaced by a file.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Ordner.kvd")));
    ASSERT_TRUE(testsupport::writeFileBytes(Path("keinOrdner"), "x"));
    const struct {
        QString target;
        QString reason;
    } cases[] = {
        {Path("Ordner.kvd"), QStringLiteral("Der Dateiname %1 bezeichnet einen Ordner.").arg(Path("Ordner.kvd"))},
        {Path("keinOrdner") + QStringLiteral("/Neu.kvd"),
         QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(Path("keinOrdner"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        m_prompt.ClearLog();
        EXPECT_EQ(m_document.SaveToFile(c.target), TKX_SaveResult::Failed);
        ASSERT_FALSE(m_prompt.Log().empty());
        // Just the last message is compared, since one about the folder may come before it, as the
        // test above shows for the same kind of target. Passing both values to one arg call keeps
        // a percent sign in the path from being taken for a placeholder.
        EXPECT_EQ(m_prompt.Log().back().text,
                  QStringLiteral("Fehler beim Speichern der Datei %1 !\r\n%2").arg(c.target, c.reason));
        // No lock is left for a plan that was not written.
        EXPECT_FALSE(TKX_PlanLockFile::Read(c.target));
    }
}

TEST_F(PlanStorageTest, VersionQuestion)
{
    // SaveAs20 names the wanted version, and a document whose version is not 3.0 raises a question
    // about it. Yes takes the wanted version, No the other one, Abort writes nothing. With
    // SaveAs20 set and version 1.0, for example, the question names 2.0 and No leads to a 3.0
    // file. A document at 3.0 is written as SaveAs20 says without being asked, even when that
    // means 2.0.
    const struct {
        bool saveAs20;
        const char *version;
        TKX_PromptResult answer;
        const char *asked; // a part of the question, empty when none
        const char *written; // version chosen, empty when nothing is written
    } cases[] = {
        {true, "2.0", prYes, "Korvina 2.0 Format", "2.0"},  {true, "1.0", prNo, "Korvina 2.0 Format", "3.0"},
        {true, "2.0", prAbort, "Korvina 2.0 Format", ""},   {true, "3.0", prNone, "", "2.0"},
        {false, "2.0", prYes, "Korvina 3.0 Format", "3.0"}, {false, "1.0", prNo, "Korvina 3.0 Format", "2.0"},
        {false, "2.0", prAbort, "Korvina 3.0 Format", ""},  {false, "3.0", prNone, "", "3.0"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveAs20 << " " << c.version << " " << c.answer);
        // A new file name per case, so a missing file after Abort proves that this very save wrote
        // nothing.
        const QString path = m_dir.filePath(QStringLiteral("v%1.kvd").arg(++n));
        m_document.SaveAs20 = c.saveAs20;
        m_document.SetFileVersion(QString::fromLatin1(c.version));
        m_prompt.ClearLog();
        // prNone marks the cases without a question; nothing is queued for them and the log must
        // stay empty.
        if (c.answer != prNone)
            m_prompt.Queue(c.answer);
        const TKX_SaveResult result = m_document.SaveToFile(path);
        // Tests the first character, so an empty text means that no question is expected; the
        // check of c.written works the same way.
        if (*c.asked) {
            ASSERT_EQ(m_prompt.Log().size(), 1u);
            EXPECT_EQ(m_prompt.Log()[0].kind, pkWarning);
            EXPECT_EQ(m_prompt.Log()[0].buttons, pbYes | pbNo | pbAbort);
            EXPECT_TRUE(m_prompt.Log()[0].text.contains(QString::fromLatin1(c.asked)));
        } else {
            EXPECT_TRUE(m_prompt.Log().empty());
        }
        if (*c.written) {
            EXPECT_EQ(result, TKX_SaveResult::Saved);
            // The choice also changes the document's own version, not just the file.
            EXPECT_EQ(m_document.FileVersion(), QString::fromLatin1(c.written));
            // The line break in front ties the match to the start of a line, so a longer key that
            // merely ends in Version= does not count.
            EXPECT_TRUE(testsupport::readFileBytes(path).contains(QByteArray("\r\nVersion=") + c.written + "\r\n"))
                << "the file is written in the version chosen";
        } else {
            // Abort is reported as Cancelled, distinct from Failed, which stands for a save that
            // went wrong.
            EXPECT_EQ(result, TKX_SaveResult::Cancelled);
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
    m_document.SaveAs20 = false;
}

TEST_F(PlanStorageTest, AutoSaveFileLeavesNameLockAndModifiedStateAlone)
{
    const QString path = Path("Rohbau.kvd");
    ASSERT_EQ(m_document.SaveToFile(path), TKX_SaveResult::Saved);
    m_document.DocumentChanged();
    // In an ordinary save this version would raise the version question, as the table in
    // VersionQuestion shows. The empty log below therefore means that the extension $$$ suppresses
    // it.
    m_document.SetFileVersion(QStringLiteral("2.0"));
    const QByteArray lock = testsupport::readFileBytes(Path("Rohbau.PLK"));
    m_prompt.ClearLog();
    ASSERT_EQ(m_document.SaveToFile(Path("Rohbau.$$$")), TKX_SaveResult::Saved);
    EXPECT_TRUE(m_prompt.Log().empty());
    EXPECT_EQ(m_document.FileName(), path);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_document.FileVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(testsupport::readFileBytes(Path("Rohbau.PLK")), lock);
    // This would be the backup's name by the rule that turns .kvd into .~vd.
    EXPECT_FALSE(QFileInfo::exists(Path("Rohbau.~$$")));
    // The automatic copy is written as 3.0 while the document goes on calling itself 2.0.
    EXPECT_TRUE(testsupport::readFileBytes(Path("Rohbau.$$$")).contains("Version=3.0"));
}

TEST_F(PlanStorageTest, LockFollowsSaveAsAlsoForPlansWithPassword)
{
    m_document.PasswordText = QStringLiteral("geheim");
    ASSERT_EQ(m_document.SaveToFile(Path("a.kvd")), TKX_SaveResult::Saved);
    EXPECT_TRUE(QFileInfo::exists(Path("a.PLK")));
    ASSERT_EQ(m_document.SaveToFile(Path("b.kvd")), TKX_SaveResult::Saved);
    // The lock of the name left behind has to go, or other computers would be kept out of a.kvd
    // although nobody has it open any more.
    EXPECT_FALSE(QFileInfo::exists(Path("a.PLK")));
    ASSERT_TRUE(TKX_PlanLockFile::Read(Path("b.kvd")));
    EXPECT_EQ(TKX_PlanLockFile::Read(Path("b.kvd"))->Computer, QStringLiteral("BAU-PC1"));
}

TEST_F(PlanStorageTest, SaveUnderANewNameTakesAUsedPrintDefinitionAlong)
{
    // Follows the .PRD file through four names. From a to b it stays behind, because
    // PrintDefinitionUsed is not set yet; from b to c the flag is set but b has no such file; from
    // a to d it is copied. The source is thus the file beside the name the document had before the
    // save.
    ASSERT_EQ(m_document.SaveToFile(Path("a.kvd")), TKX_SaveResult::Saved);
    ASSERT_TRUE(testsupport::writeFileBytes(Path("a.PRD"), "Druck"));
    ASSERT_EQ(m_document.SaveToFile(Path("b.kvd")), TKX_SaveResult::Saved);
    EXPECT_FALSE(QFileInfo::exists(Path("b.PRD")));
    m_document.PrintDefinitionUsed = true;
    ASSERT_EQ(m_document.SaveToFile(Path("c.kvd")), TKX_SaveResult::Saved);
    EXPECT_FALSE(QFileInfo::exists(Path("c.PRD"))); // b had none
    // Returns to a.kvd so that the next save starts from the plan that has a print definition. The
    // document comes from c, which has none, and a.PRD must survive that.
    ASSERT_EQ(m_document.SaveToFile(Path("a.kvd")), TKX_SaveResult::Saved);
    ASSERT_EQ(m_document.SaveToFile(Path("d.kvd")), TKX_SaveResult::Saved);
    EXPECT_EQ(testsupport::readFileBytes(Path("d.PRD")), QByteArray("Druck"));
}

TEST_F(PlanStorageTest, ReadOnlyRules)
{
    // A password the plan window does not confirm, and a file without write permission, both
    // open the plan read-only; a read-only plan leaves no lock behind, which would keep every
    // other computer out after its window closed.
    m_document.PasswordText = QStringLiteral("geheim");
    ASSERT_EQ(m_document.SaveToFile(Path("pw.kvd")), TKX_SaveResult::Saved);
    // Frees the plan, so a lock found after the guarded load could only be that document's own.
    m_document.DeleteLockFile();
    auto guarded = NewDocument();
    QString asked;
    // The handler receives the stored password and answers through valid; false means not
    // confirmed. The plan is loaded all the same, but read-only.
    guarded->OnPassword = [&asked](const QString &password, bool &valid) {
        asked = password;
        valid = false;
    };
    // The file keeps the password in upper case, scrambled: no letter of it stands in clear.
    EXPECT_TRUE(testsupport::readFileBytes(Path("pw.kvd")).contains("\r\nPasswort=3R+_+9\r\n"));
    ASSERT_EQ(guarded->LoadFromFile(Path("pw.kvd")), lrLoaded);
    // The password was set in lower case and arrives in upper case, so a handler that compares it
    // with typed text has to allow for that.
    EXPECT_EQ(asked, QStringLiteral("GEHEIM"));
    EXPECT_TRUE(guarded->IsReadOnly());
    EXPECT_FALSE(QFileInfo::exists(Path("pw.PLK")));

    // Without a password the second half depends on the file permission alone.
    m_document.PasswordText.clear();
    ASSERT_EQ(m_document.SaveToFile(Path("ro.kvd")), TKX_SaveResult::Saved);
    ASSERT_TRUE(QFile::setPermissions(Path("ro.kvd"), QFile::ReadOwner | QFile::ReadUser));
    // Another window of this computer has the plan open: a read-only view leaves its lock.
    const QByteArray held = testsupport::readFileBytes(Path("ro.PLK"));
    ASSERT_FALSE(held.isEmpty());
    auto viewer = NewDocument();
    ASSERT_EQ(viewer->LoadFromFile(Path("ro.kvd")), lrLoaded);
    EXPECT_TRUE(viewer->IsReadOnly());
    // The load counts as successful and still leaves one entry, which tells the user why the plan
    // can merely be looked at.
    ASSERT_EQ(viewer->LoadingErrors().Count(), 1);
    EXPECT_EQ(viewer->LoadingErrors().GetItem(0)->Text,
              QStringLiteral("FILE;Die Datei ist auf READONLY gesetzt und kann somit nur betrachtet werden!"));
    EXPECT_EQ(viewer->Layers().GetItem(0)->Bars().Count(), 3);
    EXPECT_EQ(testsupport::readFileBytes(Path("ro.PLK")), held);
    m_document.DeleteLockFile();
    // With the other window's lock gone, this load shows that a read-only plan does not create one
    // of its own.
    ASSERT_EQ(NewDocument()->LoadFromFile(Path("ro.kvd")), lrLoaded);
    EXPECT_FALSE(QFileInfo::exists(Path("ro.PLK")));
    // Gives the write permission back, so clearing the temporary folder does not meet a
    // write-protected file.
    QFile::setPermissions(Path("ro.kvd"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(PlanStorageTest, FolderTest)
{
    // Takes the name of a file but judges its folder: x.kvd does not exist and the answer is still
    // true.
    EXPECT_TRUE(TKX_BarDocument::CanWriteToFolder(Path("x.kvd")));
    EXPECT_FALSE(TKX_BarDocument::CanWriteToFolder(Path("fehlt/x.kvd")));
    // Whatever the test does to find out, it must leave no file behind.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PlanStorageTest, TheFolderTestOfLoadAndSaveIsKept)
{
    auto document = NewDocument();
    EXPECT_FALSE(document->FolderWritable); // never loaded or saved
    ASSERT_EQ(m_document.SaveToFile(Path("Rohbau.kvd")), TKX_SaveResult::Saved);
    EXPECT_TRUE(m_document.FolderWritable);
    m_document.DeleteLockFile();
    ASSERT_EQ(document->LoadFromFile(Path("Rohbau.kvd")), lrLoaded);
    EXPECT_TRUE(document->FolderWritable);
    // A save that failed leaves the plan, and so its folder's result, where it was.
    ASSERT_EQ(document->SaveToFile(Path("fehlt/Rohbau.kvd")), TKX_SaveResult::Failed);
    EXPECT_TRUE(document->FolderWritable);
    // LockFile answers true although the folder is missing, so true does not prove that a lock was
    // written. Unlike the failed save, it stores the result for the folder it was given.
    EXPECT_TRUE(document->LockFile(Path("fehlt/Rohbau.kvd")));
    EXPECT_FALSE(document->FolderWritable);
}

TEST_F(PlanStorageTest, SaveTellsItsProgressStepByStep)
{
    // Saving reports through the same three events as loading. The value -1 stands for an event
    // that has not come, since a count of steps is not negative.
    qint64 total = -1;
    qint64 atEnd = -1;
    std::vector<qint64> told;
    m_document.OnBeforeLoad = [&total](const QString &, qint64 steps) { total = steps; };
    m_document.OnWhileLoad = [&told](qint64 done) { told.push_back(done); };
    m_document.OnAfterLoad = [&atEnd](qint64 done) { atEnd = done; };
    ASSERT_EQ(m_document.SaveToFile(Path("Rohbau.kvd")), TKX_SaveResult::Saved);
    // The three bars stand in rows 1 to 3 of the first layer; the other layer has none.
    ASSERT_EQ(m_document.GetLastUsedRow(0), 3);
    EXPECT_EQ(total, 6);
    // The count rises by one up to the total, and the total is then told once more, hence the
    // second 6. A progress display must cope with a repeated value.
    EXPECT_EQ(told, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 6}));
    EXPECT_EQ(atEnd, 6);

    // An undo snapshot tells nothing.
    told.clear();
    total = atEnd = -1;
    m_document.SaveUndoSnapshot();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(total, -1);
    EXPECT_EQ(atEnd, -1);
}

TEST_F(PlanStorageTest, SnapshotsAreReadWithoutLoadingCalendarProfileOrWorkingTimesAgain)
{
    // The files the plan names are gone, and the plan keeps working times of its own: a snapshot
    // of the plan open here needs none of them.
    m_document.SetDataFolder(m_dir.path());
    // The calendar, the profile and the later project end are set before the bytes are written, so
    // the snapshot carries them.
    m_document.SetCalendarFileValue(QStringLiteral("fehlt.cal"));
    m_document.ProfileFile = QStringLiteral("FEHLT.KVF");
    m_document.SetProjectEnd(Day(9, 30));
    QByteArray bytes =
        TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
    // Makes sure that the line to be replaced is there; otherwise replace would change nothing and
    // the snapshot would lack its own working times.
    ASSERT_TRUE(bytes.contains("ACTIVELAYER=0\r\n"));
    bytes.replace("ACTIVELAYER=0\r\n", "ACTIVELAYER=0\r\nARBEITSZEIT4=7:00 - 12:00\r\n");
    ASSERT_TRUE(testsupport::writeFileBytes(Path("snapshot.tmp"), bytes));
    const int columns = m_document.Profile().Count();
    const QString calendarTimes = WorkingTimesText(*m_document.Calendar().WorkingDay(4));

    // Read as a plan, the same bytes name all three.
    auto plan = NewDocument();
    plan->SetDataFolder(m_dir.path());
    // The counter-check: the same bytes do produce errors when read as a plan, which gives the
    // count of 0 in the loop below its meaning.
    TKX_PlanFileReader(*plan).ReadPlanBytes(bytes);
    // Without its profile the plan is only looked at.
    ASSERT_EQ(plan->LoadingErrors().Count(), 4);
    EXPECT_EQ(plan->LoadingErrors().GetItem(0)->Code, lecProfileMissing);
    EXPECT_EQ(plan->LoadingErrors().GetItem(1)->Code, lecReadOnly);
    EXPECT_EQ(plan->LoadingErrors().GetItem(2)->Code, lecCalendarMissing);
    EXPECT_EQ(plan->LoadingErrors().GetItem(3)->Code, lecWorkingTimeDiffers);

    // Both ways into the storage, from bytes in memory and from a file, have to behave alike.
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile);
        // Shortens the day list to 28 June before each reading. Without this the second turn would
        // find the days up to 30 September left by the first, and the last check would prove
        // nothing.
        m_document.BuildDayList(Day(3, 1), Day(6, 28));
        TKX_PlanStorage storage(m_document);
        EXPECT_EQ(fromFile ? storage.ReadPlanFile(Path("snapshot.tmp"), true)
                           : storage.ReadSnapshotBytes(bytes),
                  lrLoaded);
        EXPECT_EQ(m_document.LoadingErrors().Count(), 0);
        // Three and not six: the snapshot's bars replace those already in the open document.
        EXPECT_EQ(m_document.Layers().GetItem(0)->Bars().Count(), 3);
        EXPECT_EQ(m_document.Profile().Count(), columns);
        EXPECT_EQ(WorkingTimesText(*m_document.Calendar().WorkingDay(4)), calendarTimes);
        // The frame the snapshot goes back to has its days.
        EXPECT_EQ(m_document.DayList()->GetDay(m_document.DayList()->Count() - 1)->Date, Day(9, 30));
    }
}

TEST_F(PlanStorageTest, NewPlanFromAModelMovesItsBarsToTheChosenStart)
{
    ASSERT_EQ(m_document.SaveToFile(Path("Vorlage.kvd")), TKX_SaveResult::Saved);
    m_document.DeleteLockFile();
    auto plan = NewDocument();
    // The new plan has its name beforehand and must keep it, so that a later save does not go over
    // the model.
    plan->SetFileName(Path("Neu.kvd"));
    TKX_PlanHeader header;
    header.SetStartDate(EncodeDate(2024, 9, 7)); // a Saturday: the bars start on the Monday after
    header.SetEndDate(EncodeDate(2024, 12, 31));
    header.SetComment(QStringLiteral("aus Vorlage"));
    ASSERT_TRUE(plan->NewFromTemplate(Path("Vorlage.kvd"), header));

    const TKX_BarNodeItems &bars = plan->Layers().GetItem(0)->Bars();
    ASSERT_EQ(bars.Count(), 3);
    // The first bar stood on Monday 4 March and moves to Monday 9 September, which is 189 days or
    // 27 weeks. The second moves from 11 to 16 March's counterpart by the same distance, to 16
    // September, so the week between them is kept.
    EXPECT_EQ(bars.GetItem(0)->StartDate, EncodeDateTime(2024, 9, 9, 8, 0, 0));
    EXPECT_EQ(bars.GetItem(1)->StartDate, EncodeDateTime(2024, 9, 16, 8, 0, 0));
    EXPECT_EQ(bars.GetItem(0)->OutLinks.size(), 1u);
    for (int i = 0; i < bars.Count(); ++i)
        EXPECT_FALSE(bars.GetItem(i)->Selected);
    EXPECT_EQ(plan->FileName(), Path("Neu.kvd"));
    EXPECT_EQ(plan->Comment, QStringLiteral("aus Vorlage"));
    EXPECT_FALSE(QFileInfo::exists(Path("Vorlage.PLK")));
    // The chosen 7 September reads back as the first of its month; 31 December is the end of its
    // month and stays.
    EXPECT_EQ(header.StartDate(), EncodeDate(2024, 9, 1));
    EXPECT_EQ(header.EndDate(), EncodeDate(2024, 12, 31));
    // The frame is the model's where that is wider than the chosen period.
    EXPECT_EQ(plan->ProjectStart(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(plan->ProjectEnd(), EncodeDate(2026, 1, 31));
}

TEST_F(PlanStorageTest, NewPlanFromAModelInUseOrWithAnotherProfile)
{
    // The lock is deliberately left in place here, so the model counts as open on BAU-PC1.
    ASSERT_EQ(m_document.SaveToFile(Path("Vorlage.kvd")), TKX_SaveResult::Saved);
    TKX_PlanHeader header;
    header.SetStartDate(EncodeDate(2024, 9, 9));
    header.SetEndDate(EncodeDate(2024, 12, 31));
    auto plan = NewDocument("BUERO-7");
    m_prompt.ClearLog();
    EXPECT_FALSE(TKX_PlanStorage(*plan).NewFromTemplate(Path("Vorlage.kvd"), header));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text, QStringLiteral("Datei in Benutzung auf Computer BAU-PC1"));

    auto other = NewDocument();
    other->ProfileFile = QStringLiteral("TIEFBAU.KVF");
    // This document shares the lock's computer name and gets past the lock; the answer is meant
    // for the question raised by the different profile. Cancelling has to leave the new plan
    // without bars.
    m_prompt.Queue(prCancel);
    EXPECT_FALSE(TKX_PlanStorage(*other).NewFromTemplate(Path("Vorlage.kvd"), header));
    EXPECT_EQ(other->Layers().GetItem(0)->Bars().Count(), 0);
}
