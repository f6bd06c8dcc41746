#pragma once

#include "foundation/types.h"

#include <QColor>
#include <QString>

#include <optional>
#include <span>

// Colours as the program stores them: Windows colour numbers with red in the low byte, green in
// the second and blue in the third ($00BBGGRR). Numbers with the high bit set name a system
// colour by its index in the low byte; here those are drawn from a fixed palette (the classic
// Windows scheme), so that plans look the same on every machine.

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

// A named colour constant.
struct TKX_ColorIdent {
    const char *Name;
    TColor Value;
};

// The named colour constants in the platform's order: the 20 standard colours (clBlack …
// clMedGray) first, then the system colours with clDefault and clNone.
std::span<const TKX_ColorIdent> ColorIdents();

// The name of a colour constant ("clRed"); nullopt for a colour without name. Where two
// constants share a value the first of the table names it (clSilver, not clLtGray).
std::optional<QString> ColorToIdent(TColor color);
// The colour of a name, case ignored; nullopt for an unknown name.
std::optional<TColor> IdentToColor(const QString &ident);

// The colour's name, or "$00BBGGRR" (eight upper-case hexadecimal digits) for an unnamed one.
QString ColorToString(TColor color);
// A colour name, a decimal number or a hexadecimal one ("$00FF00", "0xFF"); nullopt for any
// other text.
std::optional<TColor> StringToColor(const QString &text);
// As StringToColor, with a default for text that is no colour.
TColor StringToColorDef(const QString &text, TColor def);

// A colour number from its red, green and blue parts (each 0-255).
constexpr TColor RGBColor(int red, int green, int blue)
{
    return TColor((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

bool IsSystemColor(TColor color);
// The plain colour number: a system colour becomes its palette colour, others stay.
TColor ColorToRGB(TColor color);

// Screen colours. clNone gives a transparent colour; a system colour its palette colour.
QColor TColorToQColor(TColor color);
// A transparent or invalid colour gives clNone; the alpha of any other colour is dropped.
TColor QColorToTColor(const QColor &color);
