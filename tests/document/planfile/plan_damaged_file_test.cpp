#include "plan_round_trip_fixture.h"

#include "document/bars/note_list.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_storage.h"

#include <QFile>

#include <algorithm>

using namespace planfiletest;
using namespace planroundtrip;

namespace
{

// The text up to the end of the line the position lies in, with its line end.
QByteArray LineEndAfter(const QByteArray &text, qsizetype position)
{
    return text.first(text.indexOf("\r\n", position) + 2);
}

} // namespace

TEST_F(PlanOpeningTest, APlanCutShortIsReportedAsDamagedAndOpensReadOnly)
{
    BuildPlan();
    auto note = std::make_unique<TKX_Note>();
    note->SetText(QStringLiteral("Schalung prüfen"));
    Layer().GetRow(2)->GetMainBar()->NoteList().AddNote(std::move(note));
    const QByteArray whole = Written(m_document);
    const qsizetype links = whole.indexOf("[LinkTabelle]");
    const qsizetype secondItem = whole.indexOf("[Item2_0]");
    ASSERT_GT(links, 0);
    ASSERT_GT(secondItem, 0);
    for (const char *section : {"[Layer1]", "[NOTIZ", "[BARTEXT"})
        ASSERT_GT(whole.indexOf(section, secondItem), secondItem) << section;
    const struct {
        const char *name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"whole", whole, false},
        {"mid-line", whole.first(links + 20), true},
        // The link table ends with its empty line: a plan cut at a line end inside it, or
        // without that line, has lost its rest.
        {"at a line end", whole.first(whole.indexOf("\r\n", links + 20) + 2), true},
        {"without its closing empty line", whole.first(whole.size() - 2), true},
        {"inside a bar section", whole.first(secondItem + 30), true},
        // A plan always has the link table, or the empty line in its place, after its layers:
        // one that stops at a line end inside a layer, bar, note or bar-text section, or right
        // after such a section closed, has lost its rest.
        {"at a line end inside a bar section", LineEndAfter(whole, secondItem + 30), true},
        {"at a line end inside a layer section", LineEndAfter(whole, whole.indexOf("[Layer1]") + 10), true},
        {"at a line end inside a note section", LineEndAfter(whole, whole.indexOf("[NOTIZ", secondItem) + 10), true},
        {"at a line end inside a bar-text section", LineEndAfter(whole, whole.indexOf("[BARTEXT", secondItem) + 10), true},
        {"after a closed bar section", whole.first(whole.indexOf("\r\n\r\n", secondItem) + 4), true},
        {"after the head", whole.first(whole.indexOf("[Layer0]")), true},
        {"inside the head", whole.first(200), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("Rohbau.kvd");
        ASSERT_TRUE(testsupport::writeFileBytes(path, c.bytes));
        auto document = LoadingDocument();
        EXPECT_EQ(document->LoadFromFile(path), lrLoaded);
        const auto errors = Errors(*document);
        const std::pair<int, QString> damage{
            lecReadOnly,
            QString::fromUtf8(
                "FILE;Die Datei ist unvollständig oder beschädigt und kann somit nur betrachtet werden!")};
        EXPECT_EQ(std::count(errors.begin(), errors.end(), damage), c.damaged ? 1 : 0);
        EXPECT_EQ(document->IsReadOnly(), c.damaged);
        // A read-only plan holds no lock.
        EXPECT_EQ(QFile::exists(TKX_PlanLockFile::LockFileName(path)), !c.damaged);
        document->DeleteLockFile();
        QFile::remove(TKX_PlanLockFile::LockFileName(path));
    }
}
