#include "document/planfile/plan_file_writer.h"
#include "document/undo/plan_snapshot_writer.h"

#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/commands/bar_edit_commands.h"
#include "document/commands/plan_commands.h"
#include "document/commands/row_edit_commands.h"
#include "calendar/calendar_file.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_types.h"
#include "document/scheduling/link_services.h"
#include "document/undo/kept_snapshots.h"
#include "document/undo/undo_snapshots.h"
#include "platform/work_pool.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <vector>

// The undo snapshot of a plan is written in slices, the bars' slices kept from the snapshot
// before wherever a bar's bytes are made of the same: whatever the edit, the slices joined are the
// bytes the whole plan written at once gives, and only the bars that changed are written anew.
class PlanSnapshotChunksTest : public LinkFixture
{
protected:
    PlanSnapshotChunksTest()
    {
        AddTestColumns(m_document, {{"Vorgang", 13}, {"Firma", 0}, {"Kosten", 5}});
        TKX_NewColumn formatted;
        formatted.Name = QStringLiteral("Hinweis");
        formatted.Position = -1;
        formatted.DataType = pdtFormattedText;
        m_document.Profile().AddField(formatted);
        m_document.ComputerName = QStringLiteral("BAU-PC1");
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
    }

    // Chains of four bars, each chain's head starting a week after the one before: texts in
    // every column, formatted text on every third bar, a note on every seventh, a bar text on
    // every fifth, and a group over every tenth chain.
    void BuildPlan(int chains)
    {
        for (int c = 0; c < chains; ++c) {
            TKX_BarNode *group = c % 10 == 9 ? NewBar(Start(3, 4), 1) : nullptr;
            TKX_BarNode *previous = nullptr;
            for (int j = 0; j < 4; ++j) {
                TKX_BarNode *bar = NewBar(Start(3, 4 + (c % 8) * 7 / 2 + j), 1 + j % 3);
                const int n = m_rows;
                bar->SetActivityText(QStringLiteral("Vorgang %1").arg(n));
                Cell(*bar, "Firma", QString::fromUtf8("Firma Müller %1").arg(n % 13));
                if (n % 3 == 0)
                    Cell(*bar, "Hinweis", RichText(QStringLiteral("Hinweis %1").arg(n)));
                if (n % 7 == 0)
                    AddNote(*bar, QStringLiteral("Notiz %1\r\nzweite Zeile").arg(n));
                if (n % 5 == 0)
                    SetBarText(*bar, QStringLiteral("Text %1").arg(n));
                if (previous)
                    Settled(previous, bar, j == 2 ? ltStartStart : ltEndStart);
                previous = bar;
                if (group) {
                    ASSERT_TRUE(bar->SetParentBar(group));
                }
            }
            if (group)
                group->SetBarStyle(bkGroup);
        }
        m_document.Recalculate(true);
    }

    TKX_BarNode *BarOfRow(int row) const
    {
        for (int i = 0; i < Bars().Count(); ++i)
            if (Bars().GetItem(i)->Row == row)
                return Bars().GetItem(i);
        return nullptr;
    }

    static void Cell(TKX_BarNode &bar, const char *column, const QString &value)
    {
        TKX_CalendarField *field = bar.FieldValues().FindByDisplayName(QString::fromLatin1(column));
        ASSERT_NE(field, nullptr) << column;
        field->SetValue(value);
    }

    static QString RichText(const QString &text)
    {
        QTextDocument edit;
        QTextCursor cursor(&edit);
        QTextCharFormat strong;
        strong.setFontWeight(QFont::Bold);
        cursor.insertText(text, strong);
        cursor.insertBlock();
        cursor.insertText(QString::fromUtf8("zweite Zeile mit Ümlaut"), QTextCharFormat());
        QString rtf;
        TKX_BarDocument::GetRichEditPlainText(edit, rtf);
        return rtf;
    }

    static void AddNote(TKX_BarNode &bar, const QString &text)
    {
        auto note = std::make_unique<TKX_Note>();
        note->SetDate(bar.StartDate);
        note->SetText(text);
        note->SetTargetName(QStringLiteral("Bauleitung"));
        bar.NoteList().AddNote(std::move(note));
    }

    static void SetBarText(TKX_BarNode &bar, const QString &text)
    {
        if (TKX_BarText *barText = bar.BarTexts().FindByPosition(3)) {
            barText->SetValue(text);
            barText->SetVisible(true);
        }
    }

    // A small plan's number of chains, and one whose bars the pool's threads write.
    static std::vector<int> PlanSizes() { return {10, int(TKX_PlanFileWriter::kBarsForWritingThreads) / 4 + 1}; }
    QList<QByteArray> Chunks(TKX_PlanSnapshotCache &cache, TKX_WorkPool &pool)
    {
        TKX_PlanSnapshotWriter writer(m_document);
        writer.SetPool(pool);
        return writer.WritePlanChunks(QString::fromLatin1(TKX_PlanStorage::kUndoType), cache);
    }
    QByteArray WholePlan()
    {
        return TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(TKX_PlanStorage::kUndoType), false);
    }

    QTemporaryDir m_dir;
};

namespace
{

// How many of the snapshot's chunks are not shared with the snapshot before (written anew).
int WrittenAnew(const QList<QByteArray> &before, const QList<QByteArray> &after)
{
    int written = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i].constData() != after[i].constData())
            ++written;
    return written;
}

} // namespace

// After each edit, announced as the program announces it, the pending snapshot (the plan as it
// stands, for the next change to be undone to) is the plan written whole; undo and redo between
// the edits replace every bar by one read back, whose slices the next snapshot takes where they
// are made of the same.
TEST_F(PlanSnapshotChunksTest, EverySnapshotIsThePlanWrittenWhole)
{
    ASSERT_TRUE(m_dir.isValid());
    BuildPlan(12);
    m_document.SetUndoFolder(m_dir.filePath(QStringLiteral("undo")));
    m_document.EnableUndo();

    TKX_BarDocument &d = m_document;
    const auto announced = [&d](const std::function<void()> &edit) {
        return [&d, edit] {
            d.SetChangeSuspended(true);
            edit();
            d.SetChangeSuspended(false);
            d.DocumentChanged();
        };
    };
    const auto moveChainHead = [this, &d](int row, int days) {
        TKX_BarNode *head = BarOfRow(row);
        ASSERT_NE(head, nullptr);
        head->SetSelected(true);
        ASSERT_TRUE(plan_commands::MoveDates(d, head->StartDate + days).Changed);
        head->SetSelected(false);
    };
    // A cell typed into the table, as the table hands it over.
    const auto typeCell = [this, &d](int row, const char *column, const QString &text) {
        plan_commands::RowEdit edit;
        edit.Row = Layer().GetRow(row);
        const TKX_ProfilField *edited = d.Profile().FindByName(QString::fromLatin1(column));
        ASSERT_NE(edited, nullptr);
        edit.Cells.push_back({edited, text});
        edit.Edited = edited;
        ASSERT_TRUE(plan_commands::ApplyRowCells(d, edit).Changed);
    };
    // The first bar from the row on that has a link to a successor.
    const auto linkedFrom = [this](int row) {
        TKX_BarNode *bar = BarOfRow(row);
        for (; bar && bar->OutLinks.empty(); bar = BarOfRow(bar->Row + 1)) {
        }
        return bar;
    };
    // The first bar from the row on that has a note.
    const auto withNote = [this](int row) {
        TKX_BarNode *bar = BarOfRow(row);
        for (; bar && bar->NoteList().Count() == 0; bar = BarOfRow(bar->Row + 1)) {
        }
        return bar;
    };
    const auto firstGroup = [this]() -> TKX_BarNode * {
        for (int i = 0; i < Bars().Count(); ++i)
            if (Bars().GetItem(i)->Kind == bkGroup)
                return Bars().GetItem(i);
        return nullptr;
    };
    struct Edit {
        const char *what;
        std::function<void()> make;
    };
    const std::vector<Edit> edits{
        {"a chain head moved later with its successors", [&] { moveChainHead(5, 7); }},
        {"the same moved back earlier", [&] { moveChainHead(5, -7); }},
        {"a duration", announced([&] { BarOfRow(10)->SetDuration(6); })},
        {"a plain cell", announced([&] { Cell(*BarOfRow(11), "Firma", QStringLiteral("Firma Neu")); })},
        {"a formatted cell", announced([&] { Cell(*BarOfRow(12), "Hinweis", RichText(QStringLiteral("neu"))); })},
        {"the activity", announced([&] { BarOfRow(13)->SetActivityText(QStringLiteral("Rohbau")); })},
        {"costs", announced([&] { BarOfRow(14)->SetTotalAmount(1250.5); })},
        {"a note added", announced([&] { AddNote(*BarOfRow(15), QStringLiteral("neue Notiz")); })},
        {"a note's text", announced([&] { BarOfRow(14)->NoteList().GetNote(0)->SetText(QStringLiteral("anders")); })},
        {"a bar text", announced([&] { SetBarText(*BarOfRow(16), QStringLiteral("Beschriftung")); })},
        {"a link added",
         announced([&] { ASSERT_NE(Settled(BarOfRow(4), BarOfRow(9), ltEndEnd), nullptr); })},
        {"a link removed",
         announced([&] { BarOfRow(2)->Links().DeleteLink(*BarOfRow(2)->OutLinks.front()); })},
        {"a link's waiting time", announced([&] { BarOfRow(6)->OutLinks.front()->WaitTime = 3; })},
        {"a milestone", announced([&] { BarOfRow(17)->SetBarStyle(bkMilestone); })},
        {"a group folded", announced([&] { BarOfRow(41)->Expand = false; })},
        {"a key kept from a file", announced([&] { BarOfRow(18)->AddForeignKey(QStringLiteral("Fremd=1")); })},
        {"the row height", announced([&] { Layer().SetRowHeightAt(19, 40); })},
        {"the layer's name", announced([&] { Layer().Name = QStringLiteral("Ebene neu"); })},
        {"the plan's date format", announced([&] { d.SaveShortDateFormat = QStringLiteral("d.m.yyyy"); })},
        // The plan's head holds the bars' date range and largest row.
        {"the plan's latest end later", announced([&] {
             TKX_BarNode *latest = BarOfRow(1);
             for (int i = 0; i < Bars().Count(); ++i)
                 if (Bars().GetItem(i)->EndDate > latest->EndDate)
                     latest = Bars().GetItem(i);
             latest->SetDuration(latest->Duration + 30);
         })},
        {"the plan's earliest start earlier", announced([&] { BarOfRow(2)->SetStartDate(Day(3, 1)); })},
        {"a bar below every row", announced([&] { BarOfRow(3)->SetRow(d.RowCount() + 4); })},
        // A bar of the second layer is not written among the bars (it is the plan's target
        // layer) and still counts in the date range the head holds.
        {"a bar in the second layer before every other", announced([&] {
             TKX_BarNode *bar = d.Layers().GetItem(1)->Bars().AddBar();
             bar->SetRow(4);
             bar->Duration = 2;
             bar->SetStartDate(Start(3, 2));
         })},
        {"a bar deleted", announced([&] { Bars().DeleteBar(BarOfRow(7)); })},
        {"undo", [&] { ASSERT_EQ(d.Undo(), 0); }},
        {"undo again", [&] { ASSERT_EQ(d.Undo(), 0); }},
        {"redo", [&] { ASSERT_EQ(d.Redo(), 0); }},
        {"a cell after undo and redo", announced([&] { Cell(*BarOfRow(20), "Firma", QStringLiteral("danach")); })},
        {"rows inserted", [&] { ASSERT_TRUE(plan_commands::InsertRows(d, {8, 9}).Changed); }},
        {"rows deleted", [&] { ASSERT_TRUE(plan_commands::DeleteRows(d, {3}).Changed); }},
        {"a bar added", announced([&] { NewBar(Start(4, 1), 2)->SetActivityText(QStringLiteral("neu")); })},
        {"undo of the bar", [&] { ASSERT_EQ(d.Undo(), 0); }},
        {"a move after undo", [&] { moveChainHead(25, 3); }},
        {"a cell typed into the table", [&] { typeCell(21, "Firma", QStringLiteral("getippt")); }},
        {"the activity typed into the table", [&] { typeCell(22, "Vorgang", QStringLiteral("Estrich")); }},
        {"a colour by the dialog",
         [&] { ASSERT_TRUE(plan_commands::ApplyBarProperty(d, {BarOfRow(23)}, QStringLiteral("COLOR"), QStringLiteral("255")).Changed); }},
        {"costs by the dialog",
         [&] { ASSERT_TRUE(plan_commands::SetCost(d, *BarOfRow(24), plan_commands::TKX_CostField::Total, QStringLiteral("99")).Changed); }},
        {"a bar text by the dialog",
         [&] { ASSERT_TRUE(plan_commands::ApplyBarTextProperty(d, {BarOfRow(26)}, 3, QStringLiteral("VALUE"), QStringLiteral("Dialog")).Changed); }},
        {"a bar text's font by the dialog",
         [&] { ASSERT_TRUE(plan_commands::ApplyBarTextProperty(d, {BarOfRow(26)}, 3, QStringLiteral("COLOR"), QStringLiteral("255")).Changed); }},
        {"a bar text edited in place", announced([&] { BarOfRow(27)->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("oben")); })},
        {"a note added by the dialog",
         [&] {
             plan_commands::NoteValues values;
             values.Text = QStringLiteral("Dialognotiz");
             values.TargetName = QStringLiteral("Polier");
             ASSERT_TRUE(plan_commands::AddNote(d, *BarOfRow(28), Day(4, 2), values).Changed);
         }},
        {"a note changed by the dialog",
         [&] {
             TKX_BarNode &bar = *BarOfRow(28);
             plan_commands::NoteValues values = plan_commands::ValuesOfNote(*bar.NoteList().GetNote(0));
             values.Done = true;
             values.DoneName = QStringLiteral("Bauleiter");
             ASSERT_TRUE(plan_commands::ChangeNote(d, bar, bar.NoteList().GetNote(0)->Serial(), values).Changed);
         }},
        {"a note deleted by the dialog",
         [&] {
             TKX_BarNode &bar = *BarOfRow(28);
             ASSERT_TRUE(plan_commands::DeleteNote(d, bar, bar.NoteList().GetNote(0)->Serial()).Changed);
         }},
        {"a note's target date", announced([&] { withNote(35)->NoteList().GetNote(0)->SetTargetDate(Day(5, 6)); })},
        {"a link changed by the dialog",
         [&] {
             TKX_BarNode &from = *linkedFrom(29);
             TKX_BarNode &to = *from.OutLinks.front()->ToBar;
             ASSERT_TRUE(plan_commands::ChangeLink(d, from, to, ltEndStart, 2, TKX_DurationType::WorkingDays).Changed);
         }},
        {"a link's colour", announced([&] { linkedFrom(30)->OutLinks.front()->Color = 0x00FF00; })},
        {"a bar taken into a group", announced([&] {
             TKX_BarNode *group = firstGroup();
             ASSERT_NE(group, nullptr);
             TKX_BarNode *bar = BarOfRow(group->Row + 5);
             ASSERT_NE(bar, nullptr);
             ASSERT_TRUE(bar->SetParentBar(group));
             bar->SetLevel(1);
         })},
        {"a level", announced([&] { BarOfRow(32)->SetLevel(2); })},
        {"actual values",
         [&] { ASSERT_TRUE(plan_commands::SetActualValues(d, *BarOfRow(33), Start(3, 11), Day(3, 13), 40).Changed); }},
        {"the layer's row heights by the layer", announced([&] { Layer().SetActRowHeight(30); })},
        {"a column renamed", announced([&] { d.Profile().FindByName(QStringLiteral("Firma"))->SetName(QStringLiteral("Unternehmer")); })},
        {"the calendar's weekend", announced([&] {
             d.Calendar().SetWeekend(65);
             d.BuildDayList(Day(3, 1), Day(6, 28));
             d.Recalculate(true);
         })},
        {"undo after the calendar", [&] { ASSERT_EQ(d.Undo(), 0); }},
        {"a cell after the calendar's undo", announced([&] { Cell(*BarOfRow(34), "Unternehmer", QStringLiteral("zuletzt")); })},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.make();
        // Undo and redo take the snapshot read as the pending one: nothing is written.
        if (QByteArray(edit.what).startsWith("undo") || QByteArray(edit.what).startsWith("redo"))
            continue;
        const QByteArray *pending = d.UndoSnapshots().KeptAt(d.UndoPosition() + 1);
        ASSERT_NE(pending, nullptr);
        ASSERT_EQ(*pending, WholePlan());
    }
}

// A cell edited writes the part of the plan that holds that bar anew and shares every other part
// with the snapshot before, also when the bars are written on the pool's threads. The plan's head,
// its side sections and its end are written every time.
TEST_F(PlanSnapshotChunksTest, OnlyTheChangedBarIsWrittenAnew)
{
    TKX_WorkPool pool(3);
    for (const int chains : PlanSizes()) {
        SCOPED_TRACE(testing::Message() << chains << " chains");
        StartAfresh();
        BuildPlan(chains);
        TKX_PlanSnapshotCache cache;
        const auto write = [&] { return Chunks(cache, pool); };
        const QList<QByteArray> first = write();
        EXPECT_EQ(TKX_KeptSnapshots::Joined(first), WholePlan());
        const QList<QByteArray> unchanged = write();
        EXPECT_EQ(WrittenAnew(first, unchanged), 3);
        Cell(*BarOfRow(7), "Firma", QStringLiteral("anders"));
        const QList<QByteArray> edited = write();
        EXPECT_EQ(WrittenAnew(unchanged, edited), 4);
        EXPECT_EQ(TKX_KeptSnapshots::Joined(edited), WholePlan());
    }
}

// Many bars changed at once (as a move of a tree of successors changes them) over several parts,
// written on the pool's threads: a part is written anew exactly when its bytes changed, and one
// whose bars changed and came back as they were stays shared.
TEST_F(PlanSnapshotChunksTest, ManyChangedBarsAreWrittenOnThePoolsThreads)
{
    TKX_WorkPool pool(3);
    BuildPlan(PlanSizes().back());
    const auto setCells = [this](const QString &prefix) {
        for (int row = 100; row < 400; ++row)
            if (TKX_BarNode *bar = BarOfRow(row))
                Cell(*bar, "Firma", prefix.isEmpty() ? QString() : prefix + QString::number(row));
    };
    struct Case {
        const char *what;
        std::function<void()> edit;
        bool changes;
    };
    const std::vector<Case> cases = {
        {"300 cells written", [&] { setCells(QStringLiteral("Firma ")); }, true},
        {"300 cells changed", [&] { setCells(QStringLiteral("Andere ")); }, true},
        {"changed and put back", [&] {
             setCells(QStringLiteral("Dritte "));
             setCells(QStringLiteral("Andere "));
         },
         false},
    };
    TKX_PlanSnapshotCache cache;
    QList<QByteArray> before = Chunks(cache, pool);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        const QList<QByteArray> after = Chunks(cache, pool);
        EXPECT_EQ(TKX_KeptSnapshots::Joined(after), WholePlan());
        ASSERT_EQ(after.size(), before.size());
        int differ = 0;
        for (qsizetype i = 0; i < after.size(); ++i)
            differ += after[i] != before[i] ? 1 : 0;
        // The plan's head, the link table's head and the end are written every time.
        EXPECT_EQ(WrittenAnew(before, after), 3 + differ);
        if (c.changes)
            EXPECT_GE(differ, 4);
        else
            EXPECT_EQ(differ, 0);
        before = after;
    }
}

// A changed bar whose notes and bar texts stayed as they were (a moved bar) keeps their sections'
// bytes from the snapshot before; changed together with the bar's own fields, they are written
// anew.
TEST_F(PlanSnapshotChunksTest, NotesAndBarTextsChangedWithTheBarAreWrittenAnew)
{
    TKX_WorkPool pool(3);
    BuildPlan(10);
    // Row 14 has a note, row 15 a bar text (BuildPlan).
    TKX_BarNode &noted = *BarOfRow(14);
    TKX_BarNode &texted = *BarOfRow(15);
    ASSERT_EQ(noted.NoteList().Count(), 1);
    ASSERT_EQ(texted.BarTexts().FindByPosition(3)->Value(), QStringLiteral("Text 15"));
    struct Case {
        const char *what;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"the bar's costs alone", [] {}},
        {"a note's text", [&] { noted.NoteList().GetNote(0)->SetText(QStringLiteral("anders")); }},
        {"a note's date", [&] { noted.NoteList().GetNote(0)->SetDate(noted.StartDate + 3); }},
        {"a note added", [&] { AddNote(noted, QStringLiteral("zweite Notiz")); }},
        {"the notes cleared", [&] { noted.NoteList().Clear(); }},
        {"a bar text's value", [&] { SetBarText(texted, QStringLiteral("Beschriftung")); }},
        {"a bar text hidden", [&] { texted.BarTexts().FindByPosition(3)->SetVisible(false); }},
        {"a bar text's column", [&] { texted.BarTexts().FindByPosition(1)->SetFieldName(QStringLiteral("Firma")); }},
        {"a key of the notes kept from a file", [&] { noted.AddNoteForeignKey(QStringLiteral("NotizFremd=1")); }},
        {"a key of the bar texts kept from a file",
         [&] { texted.AddBarTextForeignKey(QStringLiteral("TextFremd=2")); }},
    };
    TKX_PlanSnapshotCache cache;
    QList<QByteArray> before = Chunks(cache, pool);
    int step = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++step;
        for (TKX_BarNode *bar : {&noted, &texted})
            bar->SetTotalAmount(100.0 * step);
        c.edit();
        const QList<QByteArray> after = Chunks(cache, pool);
        EXPECT_EQ(TKX_KeptSnapshots::Joined(after), WholePlan());
        EXPECT_GE(WrittenAnew(before, after), 4);
        before = after;
    }
}

// A plan read from its file has no bars in the cache: made a few parts at a time beforehand (as
// the window does while it waits), the first snapshot after it writes only the part of the bar
// changed, and two such snapshots share every other part, the link table's records included.
TEST_F(PlanSnapshotChunksTest, FilledBeforehandTheFirstSnapshotWritesOnlyTheChangedBar)
{
    TKX_WorkPool pool(3);
    for (const int chains : PlanSizes()) {
        SCOPED_TRACE(testing::Message() << chains << " chains");
        StartAfresh();
        BuildPlan(chains);
        TKX_PlanSnapshotCache cache;
        int calls = 0;
        while (true) {
            TKX_PlanSnapshotWriter writer(m_document);
            writer.SetPool(pool);
            ++calls;
            if (writer.FillSnapshotCache(cache, 2))
                break;
            ASSERT_LT(calls, 1000);
        }
        // Two parts at a time: one call per two parts of 32 slices (each layer's section a slice).
        ASSERT_EQ(TKX_PlanSnapshotCache::kSlicesPerBlock, 32u);
        const int slices = chains * 4 + (chains / 10) + m_document.Layers().Count();
        EXPECT_EQ(calls, (slices + 63) / 64);
        EXPECT_EQ(std::size_t(cache.Blocks()), std::size_t((slices + 31) / 32));
        Cell(*BarOfRow(7), "Firma", QStringLiteral("anders"));
        TKX_PlanSnapshotCache again = cache;
        const QList<QByteArray> first = Chunks(cache, pool);
        const QList<QByteArray> second = Chunks(again, pool);
        EXPECT_EQ(TKX_KeptSnapshots::Joined(first), WholePlan());
        EXPECT_EQ(TKX_KeptSnapshots::Joined(second), WholePlan());
        // The head, the link table's head, the end and the changed bar's part.
        EXPECT_EQ(WrittenAnew(first, second), 4);
    }
}

// A snapshot keeps the order of the slices from the one before while no bar changed its row, no
// row its settings and no bar came or went (a move of dates changes none), and the places of the
// links in the link table while no link came or went: each change below orders the slices or
// the links anew, and the snapshot after it, and the next one taken without a change, are the
// plan written whole, whether the bars are read on the caller's thread or the pool's.
TEST_F(PlanSnapshotChunksTest, EveryChangeOfTheRowsOrdersTheSlicesAnew)
{
    TKX_WorkPool pool(3);
    for (const int chains : PlanSizes()) {
        SCOPED_TRACE(testing::Message() << chains << " chains");
        StartAfresh();
        BuildPlan(chains);
        TKX_BarNode *multi = BarOfRow(15);
        ASSERT_NE(multi, nullptr);
        TKX_CalendarRow *otherRow = Layer().GetRow(17);
        ASSERT_NE(otherRow, nullptr);
        struct Case {
            const char *what;
            std::function<void()> edit;
        };
        const std::vector<Case> cases{
            {"a bar moved into the row of another", [&] { BarOfRow(6)->SetRow(7); }},
            {"a bar's row written directly", [&] { BarOfRow(8)->Row = 9; }},
            {"a row's own settings", [&] { Layer().GetRow(12)->SetOwnSettings(true); }},
            {"own settings of the last row", [&] { Layer().GetRow(Layer().GetRowCount())->SetOwnSettings(true); }},
            {"a bar added", [&] { NewBar(Start(4, 1), 2)->SetActivityText(QStringLiteral("neu")); }},
            {"a bar made a multi bar", [&] { multi->SetBarStyle(bkMulti); }},
            {"the multi bar listed in another row as well", [&] { otherRow->AddBar(multi); }},
            {"the multi bar's dates", [&] { multi->SetDuration(multi->Duration + 2); }},
            {"the multi bar taken out of that row", [&] { ASSERT_TRUE(otherRow->RemoveBar(multi)); }},
            {"a bar moved up before others in the layer", [&] { BarOfRow(20)->SetRow(3); }},
            {"a bar deleted", [&] { Bars().DeleteBar(BarOfRow(22)); }},
            {"a bar's dates", [&] { BarOfRow(24)->SetDuration(9); }},
            {"a link added", [&] { ASSERT_NE(Settled(BarOfRow(30), BarOfRow(35), ltEndEnd), nullptr); }},
            {"a link removed", [&] { BarOfRow(2)->Links().DeleteLink(*BarOfRow(2)->OutLinks.front()); }},
            {"a link's waiting time", [&] { BarOfRow(30)->OutLinks.front()->WaitTime = 2; }},
        };
        TKX_PlanSnapshotCache cache;
        EXPECT_EQ(TKX_KeptSnapshots::Joined(Chunks(cache, pool)), WholePlan());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            c.edit();
            const QByteArray whole = WholePlan();
            EXPECT_EQ(TKX_KeptSnapshots::Joined(Chunks(cache, pool)), whole);
            EXPECT_EQ(TKX_KeptSnapshots::Joined(Chunks(cache, pool)), whole);
        }
    }
}
