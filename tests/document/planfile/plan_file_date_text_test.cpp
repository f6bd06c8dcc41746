#include "document/planfile/plan_file_values.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

// Date texts of a plan file read with the file's date format: a damaged text is no date, however
// long its runs of digits.
namespace
{

struct DateTextCase {
    const char *text;
    TDateTime expected;
};

TEST(PlanFileDateText, LongRunsOfDigitsReadAsNoDate)
{
    const TKX_FileDateFormat format;
    const DateTextCase cases[] = {
        {"04.03.2024", EncodeDate(2024, 3, 4)},
        {"04.03.7083333333", 0},
        {"04.03.20240", 0},
        {"04.99999999999999999999.2024", 0},
        {"40000000000000000000.03.2024", 0},
        {"04.03.99999999999999999999999999999", 0},
    };
    for (const DateTextCase &c : cases)
        EXPECT_EQ(format.Parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

} // namespace
