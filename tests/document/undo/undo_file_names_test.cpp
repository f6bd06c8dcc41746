#include "document/plan/bar_document.h"
#include "document/undo/undo_file_names.h"
#include "document/undo/undo_snapshots.h"
#include "platform/release_later.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{

int g_first;
int g_second;
int g_third;

} // namespace

// Each case claims names in turn (claimant, wanted name) and expects the name granted.
TEST(UndoFileNames, GrantsEachClaimantANameOfItsOwn)
{
    struct Claim {
        const void *claimant;
        const char *wanted;
        const char *granted;
    };
    struct Case {
        const char *what;
        std::vector<Claim> claims;
    };
    const std::vector<Case> cases{
        {"a free name as wanted", {{&g_first, "Bau", "Bau"}}},
        {"a second claimant numbered", {{&g_first, "Bau", "Bau"}, {&g_second, "Bau", "Bau_2"}}},
        {"a third after the second", {{&g_first, "Bau", "Bau"}, {&g_second, "Bau", "Bau_2"}, {&g_third, "Bau", "Bau_3"}}},
        {"names differ only in case", {{&g_first, "Bau", "Bau"}, {&g_second, "BAU", "BAU_2"}}},
        {"asking again gives the same", {{&g_first, "Bau", "Bau"}, {&g_second, "Bau", "Bau_2"}, {&g_second, "Bau", "Bau_2"}}},
        {"another name gives up the old", {{&g_first, "Bau", "Bau"}, {&g_first, "Haus", "Haus"}, {&g_second, "Bau", "Bau"}}},
        {"a numbered name taken as wanted", {{&g_first, "Bau_2", "Bau_2"}, {&g_second, "Bau", "Bau"}, {&g_third, "Bau", "Bau_3"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_UndoFileNames names;
        for (const Claim &claim : c.claims)
            EXPECT_EQ(names.Claim(claim.claimant, QString::fromLatin1(claim.wanted)), QString::fromLatin1(claim.granted));
    }
}

TEST(UndoFileNames, AReleasedNameIsFreeAgain)
{
    TKX_UndoFileNames names;
    ASSERT_EQ(names.Claim(&g_first, QStringLiteral("Bau")), QStringLiteral("Bau"));
    ASSERT_EQ(names.Claim(&g_second, QStringLiteral("Bau")), QStringLiteral("Bau_2"));
    names.Release(&g_first);
    EXPECT_EQ(names.Claim(&g_third, QStringLiteral("Bau")), QStringLiteral("Bau"));
    // The second keeps what it was granted.
    EXPECT_EQ(names.Claim(&g_second, QStringLiteral("Bau")), QStringLiteral("Bau_2"));
}

// Plans that do not share a table of names (two programs' plans, or plans in folders of their
// own) each keep the plain name.
TEST(UndoFileNames, PlansWithTablesOfTheirOwnKeepThePlainName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TKX_BarDocument first;
    TKX_BarDocument second;
    for (TKX_BarDocument *doc : {&first, &second}) {
        doc->SetUndoFolder(folder.path());
        doc->SetFileName(QStringLiteral("Bau.KVD"));
    }
    EXPECT_EQ(first.UndoFileName(1), folder.path() + QStringLiteral("/Bau.001"));
    EXPECT_EQ(second.UndoFileName(1), folder.path() + QStringLiteral("/Bau.001"));
}

// A plan that closes only after the program let go of the shared table (while the program
// ends) still gives its name back: it holds the table until then.
TEST(UndoFileNames, APlanKeepsTheSharedTableUntilItCloses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto document = std::make_unique<TKX_BarDocument>();
    std::weak_ptr<TKX_UndoFileNames> table;
    {
        auto programNames = std::make_shared<TKX_UndoFileNames>();
        table = programNames;
        document->UndoSnapshots().ShareFileNames(programNames);
        document->SetUndoFolder(folder.path());
        document->SetFileName(QStringLiteral("Bau.KVD"));
        EXPECT_EQ(document->UndoFileName(1), folder.path() + QStringLiteral("/Bau.001"));
        EXPECT_EQ(programNames->Claim(&g_first, QStringLiteral("Bau")), QStringLiteral("Bau_2"));
    }
    EXPECT_FALSE(table.expired());
    document.reset();
    // The closed plan's snapshots let go once their files are gone, on a pool thread.
    TKX_ReleaseLater::Wait();
    EXPECT_TRUE(table.expired());
}
