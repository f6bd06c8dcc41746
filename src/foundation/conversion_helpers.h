#pragma once

#include <optional>
#include <utility>

#include <QChar>
#include <QString>
#include <QStringView>
#include <QStringList>

#include "foundation/brush_style.h"
#include "foundation/font.h"
#include "foundation/types.h"

// Tolerant conversions between the texts users type or the program's files hold and numbers,
// times, dates, booleans and fonts. Most have a fixed fallback instead of an error; the few that
// can fail say so in their result type.
// Locale-dependent reading goes through the program's locale settings (locale_settings.h).

// ---- Numbers and times -------------------------------------------------------------------------

// The locale float conversion; when it fails, the character in front of the text's trailing run
// of digits (the last character itself is not looked at) has its first occurrence replaced by the
// locale's decimal separator and the conversion is tried once more. For numbers that files may
// have written under another locale. nullopt when the second attempt fails too.
std::optional<double> StrToFloatFixDecimal(const QString &text);

// Reads a number whatever the decimal mark: when the locale's decimal separator does not occur, a
// single "," or "." (with one of each, the later) is taken as the decimal mark; the locale's
// thousands separators are dropped. 0 for an empty or unreadable text.
double StrToFloatSafe(const QString &text);
// The same on a part of a text (a file line's value), without a string of its own.
double StrToFloatSafe(QStringView text);

// The trimmed text as a whole number; else its leading run of "0123456789+-" characters; else
// the default (also for an empty text).
int StrToIntSafe(const QString &text, int defaultValue);
int StrToIntSafe(QStringView text, int defaultValue);

// Nearest whole number, halves to the even neighbour (2.5 → 2, 3.5 → 4); 0 for NaN, clamped to
// the 64-bit range.
qint64 RoundValue(double value);

// A time typed with ".", "'" or a blank in place of the locale's time separator; 0 when the
// text is no time.
TDateTime StrToTimeSafe(const QString &text);

// A time cell typed by a user, rounded to the quarter hour. Digits alone: one or two are the hour
// (8 → 08:00, 12 → 12:00), three or four hours and minutes (730 → 07:30, 1745 → 17:45); the
// empty text is 00:00. Times from 23:53 on round to 23:45, the last quarter of the day. 08:00
// for a text that gives no time.
TDateTime StrToQuarterHourTime(const QString &text);

// A date typed into a cell or read from an exchange file: the text up to its first blank, read
// by the locale date conversion, else its digits read as day, month and year (a missing month or
// year from the defaults, a two-digit year above 50 in the 1900s, else in the 2000s). A day
// beyond the month's length gives the month's last moment (23:59:59.999). 0 for an empty text,
// "0", a text without digits, and a month or year that is no valid one.
TDateTime StrToDateLoose(const QString &text, int defaultYear, int defaultMonth);
// StrToDateLoose with the current year and month as defaults.
TDateTime StrToDateDefaultNow(const QString &text);

// The text between the first and the second ";" as a number (the size of a font text); nullopt
// when that field is missing or no number.
std::optional<double> SecondFieldToFloat(const QString &text);

// The larger and the smaller of two numbers (a when equal).
double MaxFloat(double a, double b);
double MinFloat(double a, double b);

// True for characters that count as alphanumeric but not as letters (digits of any script).
bool IsDigitChar(QChar c);

// ---- Booleans, patterns, alignments, link codes ------------------------------------------------

// "1" or "0".
QString BoolToDigit(bool value);
// False only for "0"; every other text, the empty one included, is true.
bool DigitToBool(const QString &text);

// Brush style ↔ stored number (the style's ordinal); numbers outside 0-7 read as bsSolid.
int PatternToInt(TKX_BrushStyle style);
TKX_BrushStyle IntToPattern(int value);

// Alignment bits of cell and print texts ↔ the index of the alignment pick lists.
// Bits: 1 left, 2 right, 4 centred, 8 top, 16 bottom, 32 middle, 64 the alignment stored as index 1.
int AlignmentToIndex(int alignment);
int IndexToAlignment(int index);

// Bar sides of links: 4 start, 5 end, 6 none. Link types: 0 end-start, 1 start-start, 2 end-end,
// 3 start-end, 6 none.
int LinkTypeFromSides(int predecessorSide, int successorSide);
// (predecessor side, successor side) of a link type; (6, 6) for any other type.
std::pair<int, int> LinkSidesFromType(int linkType);
// The code plan files store for a link's type (-1 for no type) and back (6 for an unknown code).
int LinkTypeToFileCode(int linkType);
int FileCodeToLinkType(int code);

// ---- Fonts and lists ----------------------------------------------------------------------------

// "name;size;colour;styles": colour as a colour name or "$" and eight hex digits, styles as the
// words "Fett", "Kursiv", "Unterstrichen", "Durchgestrichen" joined by "," ("Arial;8;clBlack;").
QString FontToText(const TKX_Font &font);

// Sets the font from a font text. Nothing happens for an empty text. An empty name or colour
// field leaves that part as it is; the colour needs its closing ";" (Arial;8;clRed keeps the old
// colour); the styles are set from the style words anywhere after the colour field. False, with
// the font unchanged, when the size is no whole number or the colour text is unknown.
bool TextToFont(TKX_Font &font, const QString &text);

// The five parts of a text with a font tag.
struct TKX_FontTag {
    QString PlainText;
    QString FontName;
    int Size = 0;
    TColor Color = 0;
    int Style = 0; // TKX_FontStyleBit values
};

// text + "{FONT ;" + name + ";" + size + ";" + colour (decimal) + ";" + "fsBold,fsItalic,…" + "}".
QString MakeFontTag(const QString &text, const QString &fontName, int size, TColor color, int styleBits);

// Splits a text at its font tag, the last "{FONT" (an earlier one is text); a text without one is
// plain text as a whole. Text after the tag's "}" is dropped. False when the size or colour of
// the tag is no whole number; the parts read so far are filled in.
bool ParseFontTag(const QString &text, TKX_FontTag &parts);

// The font takes name (when not empty), size, colour and style from the text's tag; a text
// without a tag sets size 0, colour 0 and no style. False, with the font unchanged, when the tag
// cannot be read.
bool FontFromTag(const QString &text, TKX_Font &font);

// True when the text contains "{FONT".
bool HasFontTag(const QString &text);

// Refills the list from a ";"-separated text: an item in double quotes may hold ";" and blanks
// (two double quotes inside stand for one); outside quotes a blank separates items as ";" does;
// a ";" at the very end adds an empty item. A NUL character ends the text.
void SplitSemicolonList(const QString &text, QStringList &list);

// The list as one ";"-separated text that SplitSemicolonList reads back: an item holding a blank,
// a control character, ";" or a double quote stands in double quotes (a double quote inside
// doubled); empty items stay empty, except that a list of one empty item is written as "".
QString JoinSemicolonList(const QStringList &list);

// Trims like the program always did: every character up to the blank goes at both ends
// (control characters and NUL included).
QString TrimControl(const QString &text);
