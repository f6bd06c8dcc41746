#include "foundation/color_table.h"

#include "foundation/number_format.h"

#include <iterator>

namespace
{

const TKX_ColorIdent kIdents[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
};

// Names that are read but never written: their values carry another name.
const TKX_ColorIdent kAliases[] = {
    {"clLtGray", clLtGray},
    {"clDkGray", clDkGray},
};

// The classic Windows scheme, by system colour index.
const TColor kSystemPalette[] = {
    RGBColor(212, 208, 200), // scroll bar
    RGBColor(58, 110, 165),  // desktop
    RGBColor(10, 36, 106),   // active caption
    RGBColor(128, 128, 128), // inactive caption
    RGBColor(212, 208, 200), // menu
    RGBColor(255, 255, 255), // window
    RGBColor(0, 0, 0),       // window frame
    RGBColor(0, 0, 0),       // menu text
    RGBColor(0, 0, 0),       // window text
    RGBColor(255, 255, 255), // caption text
    RGBColor(212, 208, 200), // active border
    RGBColor(212, 208, 200), // inactive border
    RGBColor(128, 128, 128), // application workspace
    RGBColor(10, 36, 106),   // highlight
    RGBColor(255, 255, 255), // highlight text
    RGBColor(212, 208, 200), // button face
    RGBColor(128, 128, 128), // button shadow
    RGBColor(128, 128, 128), // grey text
    RGBColor(0, 0, 0),       // button text
    RGBColor(212, 208, 200), // inactive caption text
    RGBColor(255, 255, 255), // button highlight
    RGBColor(64, 64, 64),    // 3D dark shadow
    RGBColor(212, 208, 200), // 3D light
    RGBColor(0, 0, 0),       // info text
    RGBColor(255, 255, 225), // info background
    RGBColor(192, 192, 192), // (unused index)
    RGBColor(0, 0, 128),     // hot light
    RGBColor(166, 202, 240), // gradient active caption
    RGBColor(192, 192, 192), // gradient inactive caption
    RGBColor(49, 106, 197),  // menu highlight
    RGBColor(236, 233, 216), // menu bar
};

// The colour of a name in one of the tables, case ignored.
std::optional<TColor> FindIdent(std::span<const TKX_ColorIdent> table, const QString &ident)
{
    for (const TKX_ColorIdent &e : table) {
        if (ident.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
            return e.Value;
    }
    return std::nullopt;
}

} // namespace

std::span<const TKX_ColorIdent> ColorIdents()
{
    return kIdents;
}

std::optional<QString> ColorToIdent(TColor color)
{
    for (const TKX_ColorIdent &e : kIdents) {
        if (e.Value == color)
            return QString::fromLatin1(e.Name);
    }
    return std::nullopt;
}

std::optional<TColor> IdentToColor(const QString &ident)
{
    if (const std::optional<TColor> color = FindIdent(kIdents, ident))
        return color;
    return FindIdent(kAliases, ident);
}

QString ColorToString(TColor color)
{
    if (const std::optional<QString> name = ColorToIdent(color))
        return *name;
    return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString &text)
{
    if (const std::optional<TColor> named = IdentToColor(text))
        return named;
    // Numbers as the program has always read them; eight hexadecimal digits fill all 32 bits.
    return TryStrToInt(text);
}

TColor StringToColorDef(const QString &text, TColor def)
{
    return StringToColor(text).value_or(def);
}

bool IsSystemColor(TColor color)
{
    return (static_cast<quint32>(color) & 0xFF000000u) == 0x80000000u;
}

TColor ColorToRGB(TColor color)
{
    if (color < 0) {
        // Any negative number counts as a system colour, as it always has; an index without
        // a colour of its own is black.
        const int index = color & 0xFF;
        return index < int(std::size(kSystemPalette)) ? kSystemPalette[index] : clBlack;
    }
    return color;
}

QColor TColorToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}
