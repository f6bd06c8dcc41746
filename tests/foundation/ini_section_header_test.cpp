#include "foundation/ini_file.h"

#include <gtest/gtest.h>

// Section headers are written back exactly where the file had them, also a header without a
// name at the top; lines before the first header stay without one.
TEST(IniSectionHeaders, HeadersAndHeaderlessLinesWriteBackAsRead)
{
    const QStringList cases[] = {
        {"[]", "[]", "k=2"}, {"[]", "k=1"}, {"k=1", "[a]", "x=2"}, {"; Kommentar", "[]", "k=3"}, {"[]"},
    };
    for (const QStringList &lines : cases) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        TKX_IniFile ini;
        ini.LoadFromLines(lines);
        EXPECT_EQ(ini.ToLines(), lines);
        TKX_IniFile again;
        again.LoadFromText(ini.ToText());
        EXPECT_EQ(again.ToText(), ini.ToText());
    }
}

TEST(IniSectionHeaders, ValuesUnderAHeaderWithoutNameAreFound)
{
    TKX_IniFile ini;
    ini.LoadFromLines({"[]", "k=2", "[b]", "k=3"});
    EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("k")), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("b"), QStringLiteral("k")), QStringLiteral("3"));
}
