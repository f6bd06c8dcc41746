/*
 * Checks the table of named colours and the conversions between colour values, their texts and
 * QColor. A colour is a 32-bit integer with blue, green and red from high to low byte; a set top
 * bit marks a system colour, which is looked up in a fixed palette when real channels are needed.
 */
#include "foundation/color_table.h"

#include <gtest/gtest.h>

TEST(ColorTable, NamesInThePlatformOrder)
{
    const auto idents = ColorIdents();
    ASSERT_EQ(idents.size(), 52u);
    EXPECT_STREQ(idents[0].Name, "clBlack");
    EXPECT_STREQ(idents[19].Name, "clMedGray");
    EXPECT_STREQ(idents[20].Name, "clActiveBorder");
    // Every name reads back as its own value and every value writes as its name.
    for (const TKX_ColorIdent &e : idents) {
        EXPECT_EQ(StringToColor(QLatin1String(e.Name)), e.Value) << e.Name;
        EXPECT_EQ(ColorToString(e.Value), QLatin1String(e.Name)) << e.Name;
    }
}

TEST(ColorTable, ColorToString)
{
    // A value without a name is written as "$" and eight hex digits in the order blue, green, red,
    // so 0x12, 0x34, 0x56 becomes $00563412.
    struct Case {
        TColor color;
        const char *text;
    } cases[] = {
        {clRed, "clRed"},
        {0xC0C0C0, "clSilver"}, // clLtGray shares the value, the table names it first
        {clBtnFace, "clBtnFace"},
        {RGBColor(0x12, 0x34, 0x56), "$00563412"},
        {static_cast<TColor>(0x80000019u), "$80000019"},
        {-1, "$FFFFFFFF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorToString(c.color), QLatin1String(c.text)) << c.text;
}

TEST(ColorTable, StringToColor)
{
    // Hex digits fill the full 32 bits and may give a negative value, while a decimal number must
    // fit a signed int: $8000000F is read, 2147483648 is not. Leading blanks pass, trailing ones
    // do not.
    struct Case {
        const char *text;
        std::optional<TColor> color;
    } cases[] = {
        {"clred", clRed},
        {"CLBTNFACE", clBtnFace},
        {"clLtGray", clSilver},
        {"clDkGray", clGray},
        {"$0000FF", 255},
        {"$00563412", RGBColor(0x12, 0x34, 0x56)},
        {"0xff", 255},
        {"255", 255},
        {"  12", 12},
        {"-2147483633", clBtnFace},
        {"$8000000F", clBtnFace},
        {"$FFFFFFFF", -1},
        {"-2147483648", static_cast<TColor>(0x80000000u)},
        {"2147483648", std::nullopt},
        {"$1FFFFFFFF", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"12 ", std::nullopt},
        {"clRot", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringToColor(QLatin1String(c.text)), c.color) << c.text;
    EXPECT_EQ(StringToColorDef(QStringLiteral("kein"), clWhite), clWhite);
}

TEST(ColorTable, QColorConversions)
{
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(TColorToQColor(RGBColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(QColorToTColor(QColor(1, 2, 3)), RGBColor(1, 2, 3));
    // Partial transparency is dropped; only alpha 0 or an invalid colour becomes clNone, as shown
    // below.
    EXPECT_EQ(QColorToTColor(QColor(255, 0, 0, 128)), clRed);

    // System colours come from the fixed palette.
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clWhite));
    EXPECT_EQ(TColorToQColor(clBtnFace), QColor(212, 208, 200));
    EXPECT_EQ(TColorToQColor(clWindow), QColor(255, 255, 255));
    EXPECT_EQ(TColorToQColor(clInfoBk), QColor(255, 255, 225));
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    // A system colour index that the palette does not have resolves to black.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x800000FFu)), clBlack);
    EXPECT_EQ(ColorToRGB(clYellow), clYellow);

    // No colour.
    EXPECT_EQ(TColorToQColor(clNone).alpha(), 0);
    EXPECT_EQ(QColorToTColor(QColor(Qt::transparent)), clNone);
    EXPECT_EQ(QColorToTColor(QColor()), clNone);
}
