#pragma once

#include <QLocale>
#include <QString>

struct TKX_LocaleSettings;

class QImage;
class QPainter;

// Small services about the machine and the user, and the little text, flag and drawing helpers
// that go with them. None of them fails: they answer empty, 0 or -1 instead.

// ---- Machine and user ----------------------------------------------------------------------

// The all-users desktop folder with trailing "/" (here: the user's desktop, the only one this
// system has); when it does not exist, the temporary folder; when neither exists, empty.
QString GetCommonDesktopFolder();

// The system's folder of recently used documents. Only old Windows versions have one that the
// program points elsewhere while its open dialog is shown; here there is none, so empty.
QString GetRecentFolder();

// The computer's name and the name of the logged-on user; empty when unknown.
QString GetComputerNameText();
QString GetUserNameText();

// ---- Locale --------------------------------------------------------------------------------

// The locale's abbreviated language name as Windows writes it (three letters: "DEU" for German
// in Germany, "DES" in Switzerland); empty for a locale the table does not know.
QString GetLocaleLangAbbrev(const QLocale &locale = QLocale::system());
// The locale's Windows language identifier (1031 for German in Germany); 0 when unknown.
int GetLocaleLangId(const QLocale &locale = QLocale::system());
// The international dialling code of the locale's country as text ("49" for Germany); empty
// when unknown.
QString GetLocaleCountryCode(const QLocale &locale = QLocale::system());

// The short date format upper-cased and widened to four-digit years and two-digit months and
// days: no "YYYY" widens the first "YY", no "MM" the first "M", no "DD" the first "D".
QString WidenShortDateFormat(const QString &format);
// Widens the settings' short date format (see WidenShortDateFormat); done once at start to the
// program's settings, so that every date formatted with them shows four-digit years and
// two-digit days and months.
void FixShortDateFormat(TKX_LocaleSettings &settings);

// ---- Program version -----------------------------------------------------------------------

// The program's version record: 0-3 the file version (major, minor, release, build), 4 debug,
// 5 special build, 6 private build, 7 pre-release (each 0 or 1); any other field -1.
int GetExeVersionField(int field);

// ---- Settings lines ------------------------------------------------------------------------

// The text before the first "=", the whole line when it has none.
QString GetNamePart(const QString &line);
// The text after the first "=", empty when the line has none.
QString GetValuePart(const QString &line);

// ---- Flag words (flag n is the bit 2^(n-1)) ------------------------------------------------

// Whether flag n is set; flag 0 counts as set, flags outside 1-32 as not set.
bool IsFlagSet(int n, int flags);
// The flags with flag n added; unchanged for flags outside 1-32.
int AddFlag(int n, int flags);

// ---- Text ----------------------------------------------------------------------------------

// The characters of the text (upper-cased first when asked, character by character as the
// Windows upper-casing does, so "ß" stays) that occur in the character set, in their order.
QString KeepCharsOf(const QString &text, const QString &charSet, bool upperFirst);

// How often part occurs in text without overlapping; 0 for an empty part.
int CountOccurrences(const QString &text, const QString &part);

// In RTF text (one that contains "\rtf") replaces each occurrence of one separator by the other,
// left to right; a separator given as CR LF stands for "\par" CR LF, and when "\par" CR LF is
// replaced its last occurrence stays, so the paragraph that ends the text is kept. Other texts
// come back unchanged.
QString ReplaceInRtf(const QString &text, const QString &oldSeparator, const QString &newSeparator);

// ---- Drawing -------------------------------------------------------------------------------

// The number of distinct colours of a 24-bit image; 0 for any other pixel format.
int CountBitmapColors(const QImage &image);

// Draws the text with its top-left corner at (x, y), in the painter's font turned by the
// escapement (tenths of a degree, counter-clockwise) and on a transparent background; the
// painter's font, pen, brush and transformation are as before afterwards. Nothing for an empty
// text.
void TextOutRotated(QPainter &painter, int x, int y, const QString &text, int escapement);
