#include "document/undo/undo_file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

int g_owner;

} // namespace

// A plan that closes only while the program ends (a document that lives as long as the program)
// gives up its name after the table of names may be gone: that must not touch freed memory.
TEST(UndoFileNamesDeathTest, AClaimGivenUpWhileTheProgramEndsIsHarmless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no name claimed before
    EXPECT_EXIT(
        {
            std::atexit([] { ReleaseUndoBaseName(&g_owner); });
            if (ClaimUndoBaseName(&g_owner, QStringLiteral("Plan")) != QStringLiteral("Plan"))
                std::_Exit(2);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
