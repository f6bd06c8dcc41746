/*
 * Checks copying, cutting, pasting and duplicating selected bars on a real plan document, with an
 * in-memory clipboard and a temporary folder for the clipboard files. A test places bars by row,
 * links them, selects rows and copies; the copy writes a file and puts its path on the clipboard,
 * and a later paste reads that file back. Results are compared as rows, texts and row pairs of
 * links, so a test sees both the new bars and how the old ones moved. Answers to questions must be
 * queued before the call that asks them. One helper reduces file lines to comparable parts, which
 * lets clipboard output be held against plan output.
 */
#include "document/planfile/plan_clipboard.h"

#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "common/test_support.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_writer_test_access.h"
#include "platform/clipboard_port.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <map>
#include <set>

namespace
{

using LinkSet = std::set<std::pair<int, int>>;

// The sections of a file by header (rows and bars of layer 0 only), and its link records as
// "key=value" lines without their numbers, as a multiset.
struct FileParts {
    std::map<QString, QStringList> sections;
    // A multiset, because two links often share a line such as the same layer or colour; a set
    // would merge them and hide a missing record.
    std::multiset<QString> linkLines;
};

// Sections are filled while reading, but link records only afterwards: whether a record counts
// depends on both of its ends, and these are separate lines. The record number serves to group the
// lines and is then dropped, so the same link compares equal when the two files number it
// differently.
FileParts PartsOf(const QStringList &lines, const std::set<int> &rows)
{
    // The suffix _0 ties the match to the first layer; "[Item4_0]" captures 4, which is then
    // looked up in the wanted rows.
    static const QRegularExpression rowSection(QStringLiteral("^\\[(?:Item|NOTIZ|BARTEXT|CalRow)(\\d+)_0\\]$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Splits "LinkVon12=3" into the name LinkVon, the record number 12 and the value 3.
    static const QRegularExpression linkKey(QStringLiteral("^([A-Za-z]+)(\\d+)=(.*)$"));
    FileParts parts;
    QString section;
    std::map<QString, std::vector<QString>> records;
    for (const QString &line : lines) {
        // Every header replaces the current section, wanted or not; otherwise the lines of a
        // skipped section would be added to the wanted one before it.
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            const QRegularExpressionMatch match = rowSection.match(line);
            // The bare index creates the entry at once, so a section with a header and no lines
            // still takes part in the comparison.
            if (match.hasMatch() && rows.count(match.captured(1).toInt()))
                parts.sections[line];
            continue;
        }
        if (parts.sections.count(section))
            parts.sections[section] << line;
        if (section == QLatin1String("[LinkTabelle]"))
            if (const QRegularExpressionMatch match = linkKey.match(line); match.hasMatch())
                records[match.captured(2)].push_back(match.captured(1) + QLatin1Char('=') + match.captured(3));
    }
    for (const auto &[number, keys] : records) {
        // Gives -1 when the record lacks the key. As no wanted row is -1, an incomplete record is
        // left out.
        const auto value = [&keys](const QString &name) {
            for (const QString &key : keys)
                if (key.startsWith(name + QLatin1Char('=')))
                    return key.mid(name.size() + 1).toInt();
            return -1;
        };
        // Both ends have to be wanted: with rows 3, 4 and 7 a link from 7 to 9 is dropped.
        if (rows.count(value(QStringLiteral("LinkVon"))) && rows.count(value(QStringLiteral("LinkNach"))))
            parts.linkLines.insert(keys.begin(), keys.end());
    }
    return parts;
}

} // namespace

class PlanClipboardTest : public LinkFixture
{
protected:
    // The profile name set here is written into each clipboard file, and a paste into a plan with
    // another profile asks first. The frame from 1 March to 28 June holds the dates the tests use,
    // so no frame question comes up unless a test narrows it.
    PlanClipboardTest() : m_clipboardScope(&m_clipboard)
    {
        AddTestColumns(m_document, {{"Vorgang", 13}});
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.ClipboardFolder = m_dir.path();
        m_document.ProfileFile = QStringLiteral("HOCHBAU.KVF");
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
    }

    // The returned pointer stays useful after a paste: tests read its row again to see how far the
    // original was pushed down.
    TKX_BarNode *BarAt(int row, TDateTime start, int duration, const char *text)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        bar->Duration = duration;
        bar->SetStartDate(start);
        bar->SetActivityText(QString::fromUtf8(text));
        return bar;
    }

    TKX_BarNode *MainBar(int row) const { return Layer().GetRow(row)->GetMainBar(); }

    // An empty string stands for a row without a main bar, so a failed paste shows as a text
    // mismatch and not as a crash.
    QString TextAt(int row) const
    {
        const TKX_BarNode *bar = MainBar(row);
        return bar ? bar->GetActivityPlainText() : QString();
    }

    // Links are named by the present rows of their ends, so the result changes when bars move.
    // Type and waiting time are not part of it, and two links between the same rows count once.
    LinkSet Links() const
    {
        LinkSet links;
        for (const auto &bar : Bars())
            for (const TKX_LinkNode *link : bar->OutLinks)
                links.insert({link->FromBar->Row, link->ToBar->Row});
        return links;
    }

    // Replaces the selection instead of adding to it. Each row given must have a main bar, since
    // the pointer is used unchecked.
    void Select(std::initializer_list<int> rows)
    {
        for (const auto &bar : Bars())
            bar->SetSelected(false);
        for (int row : rows)
            MainBar(row)->SetSelected(true);
    }

    QTemporaryDir m_dir;
    // Declared before the scope that receives its address, so it exists first and is destroyed
    // last.
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope;
    TKX_PlanClipboard m_planClipboard{m_document};
};

TEST_F(PlanClipboardTest, PastedRowsKeepTheirDistancesAndTheLinksAmongThem)
{
    TKX_BarNode *a = BarAt(10, Start(3, 4), 3, "Aushub");
    TKX_BarNode *b = BarAt(11, Start(3, 11), 2, "Sauberkeitsschicht");
    TKX_BarNode *c = BarAt(14, Start(3, 18), 5, "Bodenplatte");
    TKX_BarNode *outside = BarAt(30, Start(4, 8), 2, "Keller");
    TKX_BarNode *before = BarAt(5, Start(3, 1), 1, "Baustelle einrichten");
    Settled(a, c);
    Settled(b, outside);
    // This link enters the selection from outside and the one above leaves it; neither may get a
    // copy.
    Settled(before, a);
    Settled(b, a, ltStartStart); // a link whose target is the first copied bar
    m_document.Recalculate(true);
    // Taken before the paste, while the pairs still carry the old rows: 10 to 14, 11 to 30, 5 to
    // 10 and 11 to 10.
    const LinkSet original = Links();

    Select({10, 11, 14});
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    ASSERT_TRUE(m_clipboard.BarFilePath());
    EXPECT_EQ(*m_clipboard.BarFilePath(), m_dir.filePath(QStringLiteral("0$$$.clp")));

    std::vector<TKX_BarNode *> pasted;
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(20, pasted));
    ASSERT_EQ(pasted.size(), 3u);
    // The offsets 0, 1 and 4 of rows 10, 11 and 14 are kept, which gives 20, 21 and 24.
    EXPECT_EQ(pasted[0]->Row, 20);
    EXPECT_EQ(pasted[1]->Row, 21);
    EXPECT_EQ(pasted[2]->Row, 24);
    EXPECT_EQ(TextAt(20), QStringLiteral("Aushub"));
    EXPECT_EQ(TextAt(21), QStringLiteral("Sauberkeitsschicht"));
    EXPECT_EQ(TextAt(24), QStringLiteral("Bodenplatte"));
    EXPECT_EQ(pasted[0]->StartDate, a->StartDate);
    EXPECT_EQ(pasted[2]->EndDate, c->EndDate);
    EXPECT_NE(pasted[0]->Serial(), a->Serial());
    // The bar that stood below the target row made room (five rows for the block 20..24).
    EXPECT_EQ(outside->Row, 35);
    // Only the two links with both ends copied appear again: 10 to 14 as 20 to 24, and 11 to 10 as
    // 21 to 20. The four originals remain, with row 30 now read as 35.
    LinkSet expected{{20, 24}, {21, 20}};
    for (const auto &[from, to] : original)
        expected.insert({from == 30 ? 35 : from, to == 30 ? 35 : to});
    EXPECT_EQ(Links(), expected);
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(PlanClipboardTest, PastingOverlappingTheCopiedRowsShiftsTheOriginals)
{
    TKX_BarNode *a = BarAt(10, Start(3, 4), 3, "Schalung");
    TKX_BarNode *b = BarAt(11, Start(3, 11), 2, "Bewehrung");
    Settled(a, b);
    Select({10, 11});
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    std::vector<TKX_BarNode *> pasted;
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(11, pasted));
    // The block takes rows 11 and 12, so the original of row 11 moves to 13 and its link becomes
    // 10 to 13. The copied pair is linked as 11 to 12.
    EXPECT_EQ(Links(), (LinkSet{{10, 13}, {11, 12}}));
    EXPECT_EQ(TextAt(11), QStringLiteral("Schalung"));
    EXPECT_EQ(TextAt(13), QStringLiteral("Bewehrung"));
}

TEST_F(PlanClipboardTest, ParentTravelsOnlyWhenCopiedToo)
{
    TKX_BarNode *group = BarAt(2, Start(3, 4), 10, "Rohbau");
    TKX_BarNode *child = BarAt(3, Start(3, 4), 3, "Wände");
    child->SetParentBar(group);
    group->SetBarStyle(bkGroup);
    m_document.Recalculate(true);

    Select({3});
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    std::vector<TKX_BarNode *> alone;
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(10, alone));
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0]->ParentBar, nullptr);

    Select({2}); // a selected group brings its children
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    // The file of the first copy is still in the folder, so the second copy takes the next number.
    EXPECT_EQ(*m_clipboard.BarFilePath(), m_dir.filePath(QStringLiteral("1$$$.clp")));
    std::vector<TKX_BarNode *> both;
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(20, both));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]->ParentBar, both[0]);
    EXPECT_EQ(both[0]->Row, 20);
    EXPECT_EQ(both[1]->Row, 21);
}

TEST_F(PlanClipboardTest, ParentRowShiftedAboveTheFirstRowIsTakenAsStored)
{
    // Pasted three rows up, a parent row 1 would become row -1: the bar of row 1 is the parent.
    // A parent row shifted to a row of the plan that was not pasted is not taken.
    TKX_BarNode *group = BarAt(1, Start(3, 4), 10, "Rohbau");
    group->SetBarStyle(bkGroup);
    BarAt(2, Start(3, 4), 2, "Aushub");
    const QString dates = QStringLiteral("DTBalkenVom=%1\r\nDTBalkenBis=%2").arg(Start(3, 5)).arg(End(3, 6));
    const QStringList lines = QStringLiteral("[System]\r\nType=Korvina Clipboard-File\r\nVersion=3.0\r\n"
                                             "Profil=HOCHBAU.KVF\r\n\r\n"
                                             "[Item5_0]\r\n%1\r\nSammelBalken=1\r\n\r\n"
                                             "[Item6_0]\r\n%1\r\nSammelBalken=3\r\n\r\n")
                                  .arg(dates)
                                  .split(QStringLiteral("\r\n"));
    std::vector<TKX_BarNode *> pasted;
    ASSERT_TRUE(m_planClipboard.PasteLines(lines, 3, pasted));
    ASSERT_EQ(pasted.size(), 2u);
    // Rows 5 and 6 land on 3 and 4, a shift of -2. The stored parent 1 would become -1 and is
    // therefore looked up as row 1, while the stored parent 3 becomes row 1, which holds a bar but
    // was not pasted, so that bar stays without a parent.
    EXPECT_EQ(pasted[0]->Row, 3);
    EXPECT_EQ(pasted[0]->ParentBar, group);
    EXPECT_EQ(pasted[1]->Row, 4);
    EXPECT_EQ(pasted[1]->ParentBar, nullptr);
}

TEST_F(PlanClipboardTest, ClipboardFileCarriesNoPasswordAndTheNextFreeName)
{
    m_document.PasswordText = QStringLiteral("geheim");
    BarAt(4, Start(3, 4), 3, "Dach");
    ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(QStringLiteral("0$$$.clp")), "belegt"));
    // Asking for the name does not use it up: the copy below writes to this same file.
    EXPECT_EQ(m_planClipboard.GetFreeClipboardFileName(), m_dir.filePath(QStringLiteral("1$$$.clp")));
    Select({4});
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    const QByteArray file = testsupport::readFileBytes(m_dir.filePath(QStringLiteral("1$$$.clp")));
    EXPECT_TRUE(file.startsWith("[System]\r\nType=Korvina Clipboard-File\r\nVersion=3.0\r\nComputer=BAU-PC1\r\n"
                                "Profil=HOCHBAU.KVF\r\n"));
    // Upper-cased first, so the key is found in whatever case it might be written.
    EXPECT_FALSE(file.toUpper().contains("PASSWORT"));
    EXPECT_FALSE(file.contains("[Projektkopf]"));
}

TEST_F(PlanClipboardTest, CutFreesNothingWhenTheCopyFailed)
{
    BarAt(4, Start(3, 4), 3, "Dach");
    BarAt(5, Start(3, 11), 3, "Fassade");
    Select({4, 5});
    // The clipboard folder is a file: no clipboard file can be written.
    ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(QStringLiteral("datei")), "x"));
    // A path below an ordinary file cannot be created, which makes the save fail on any platform.
    m_document.ClipboardFolder = m_dir.filePath(QStringLiteral("datei"));
    m_prompt.ClearLog();
    EXPECT_FALSE(m_planClipboard.CutSelectedToClipboard());
    EXPECT_EQ(Bars().Count(), 2);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Fehler beim Speichern der Datei ")));
    // A clipboard that does not take the path: nothing freed either.
    m_document.ClipboardFolder = m_dir.path();
    m_clipboard.Refuse = true;
    EXPECT_FALSE(m_planClipboard.CutSelectedToClipboard());
    EXPECT_EQ(Bars().Count(), 2);
    m_clipboard.Refuse = false;
    ASSERT_TRUE(m_planClipboard.CutSelectedToClipboard());
    EXPECT_EQ(Bars().Count(), 0);
    std::vector<TKX_BarNode *> pasted;
    // The bars are gone from the plan by now, so their texts can come only from the clipboard
    // file.
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(4, pasted));
    EXPECT_EQ(TextAt(4), QStringLiteral("Dach"));
    EXPECT_EQ(TextAt(5), QStringLiteral("Fassade"));
}

TEST_F(PlanClipboardTest, QuestionsBeforeAPaste)
{
    BarAt(4, Start(3, 4), 3, "Dach");
    Select({4});
    ASSERT_TRUE(m_planClipboard.CopySelectedToClipboard());
    std::vector<TKX_BarNode *> pasted;

    // Another profile: No pastes nothing and inserts no rows.
    m_document.ProfileFile = QStringLiteral("TIEFBAU.KVF");
    m_prompt.Queue(prNo);
    EXPECT_FALSE(m_planClipboard.PasteFromClipboard(2, pasted));
    EXPECT_EQ(Bars().GetItem(0)->Row, 4);
    // The row count shows that the question is asked before room is made for the block.
    EXPECT_EQ(m_document.RowCount(), 50);
    m_document.ProfileFile = QStringLiteral("HOCHBAU.KVF");

    // Copied bars before the project start: Yes widens the frame to the first of their month.
    m_document.BuildDayList(Day(3, 11), Day(6, 28));
    m_prompt.ClearLog();
    m_prompt.Queue(prYes);
    ASSERT_TRUE(m_planClipboard.PasteFromClipboard(2, pasted));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_TRUE(m_prompt.Log()[0].text.startsWith(QStringLiteral("Das Startdatum eines Vorgangs")));
    // The frame began on 11 March and the copied bar starts on 4 March, so the start moves to 1
    // March and not just to the 4th.
    EXPECT_EQ(m_document.ProjectStart(), Day(3, 1));
    EXPECT_EQ(TextAt(2), QStringLiteral("Dach"));

    // Not a clipboard file.
    ASSERT_TRUE(testsupport::writeFileBytes(m_dir.filePath(QStringLiteral("x.clp")), "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n"));
    m_clipboard.SetBarFilePath(m_dir.filePath(QStringLiteral("x.clp")));
    m_prompt.ClearLog();
    EXPECT_FALSE(m_planClipboard.PasteFromClipboard(2, pasted));
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].text, QStringLiteral("Falsches Clipboard Dateiformat !!!"));
    m_clipboard.Clear();
    EXPECT_FALSE(m_planClipboard.PasteFromClipboard(2, pasted));
}

TEST_F(PlanClipboardTest, DuplicateCopiesTheSelectionFurtherDownAndLater)
{
    TKX_BarNode *a = BarAt(3, Start(3, 4), 3, "Estrich");
    TKX_BarNode *b = BarAt(4, Start(3, 11), 2, "Parkett");
    Settled(a, b);
    Select({3, 4});
    std::vector<TKX_BarNode *> copies;
    // The first number moves rows, the second days: rows 3 and 4 become 8 and 9, and 4 March
    // becomes 11 March.
    ASSERT_TRUE(m_planClipboard.DuplicateSelectedBars(5, 7, copies));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->Row, 8);
    EXPECT_EQ(copies[1]->Row, 9);
    EXPECT_EQ(copies[0]->StartDate, Start(3, 11)); // a week later
    // The first copy lasts three days, 11 to 13 March, so its successor begins on the 14th.
    EXPECT_EQ(copies[1]->StartDate, Start(3, 14)); // its successor right after it
    EXPECT_EQ(Links(), (LinkSet{{3, 4}, {8, 9}}));
    EXPECT_EQ(m_clipboard.BarFilePath(), std::nullopt); // the clipboard is not touched
}

// The clipboard file holds the sections of the copied rows exactly as the plan file writes them,
// and the link records among them; nothing of the other rows.
TEST_F(PlanClipboardTest, ClipboardHoldsTheCopiedRowsAsThePlanFileWritesThem)
{
    TKX_BarNode *a = BarAt(3, Start(3, 4), 3, "Aushub");
    TKX_BarNode *b = BarAt(4, Start(3, 11), 2, "Sohle");
    TKX_BarNode *c = BarAt(7, Start(3, 18), 5, "Wände");
    TKX_BarNode *d = BarAt(9, Start(4, 1), 2, "Decke");
    Settled(a, b);
    Settled(b, c, ltStartStart);
    Settled(c, d);
    // Row 4 is copied, whereas row 5 lies between copied rows without a selected bar. Giving both
    // their own settings shows that row sections follow the selection and not the span from 3 to
    // 7.
    for (const int row : {4, 5}) {
        Layer().GetRow(row)->SetOwnSettings(true);
        Layer().SetRowHeightAt(row, 30 + row);
    }
    m_document.Recalculate(true);

    Select({3, 4, 7});
    std::vector<TKX_BarNode *> bars;
    m_planClipboard.CollectSelected(bars);
    const std::set<int> rows{3, 4, 7};
    const FileParts copied = PartsOf(m_planClipboard.ClipboardLines(bars), rows);
    const FileParts plan = PartsOf(WritePlan(m_document), rows);
    ASSERT_TRUE(Layer().GetRow(4)->OwnSettings());
    EXPECT_TRUE(copied.sections.count(QStringLiteral("[CalRow4_0]")));
    EXPECT_EQ(copied.sections, plan.sections);
    // Two links, 3 to 4 and 4 to 7, with eleven keys each. The fixed count keeps the next
    // comparison from passing on two empty sets.
    EXPECT_EQ(copied.linkLines.size(), 2u * 11u);
    EXPECT_EQ(copied.linkLines, plan.linkLines);
    // Nothing of the rows left behind.
    const QStringList all = m_planClipboard.ClipboardLines(bars);
    // Looked up in the unreduced lines, because the helper would have filtered these sections out
    // itself.
    EXPECT_FALSE(all.contains(QStringLiteral("[Item9_0]")));
    EXPECT_FALSE(all.contains(QStringLiteral("[CalRow5_0]")));
}
