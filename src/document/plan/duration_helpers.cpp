#include "document/plan/duration_helpers.h"

#include "document/plan/bar_document.h"
#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextDocument>

namespace
{

// 1-based position of the first occurrence, 0 when there is none (and for an empty needle).
int Pos(const QString &needle, const QString &text)
{
    if (needle.isEmpty())
        return 0;
    return int(text.indexOf(needle)) + 1;
}

// The length of the number part in front of a unit of one family (day or minute units):
// the position of the first unit found, less one; 0 or below when none stands after the first
// character.
int UnitLength(const QString &text, const char *first, const char *second, const char *third)
{
    // The units are looked for as they stand, without a string made of each: the table asks
    // this of every duration it shows.
    auto pos = [&text](const char *unit) { return int(text.indexOf(QLatin1StringView(unit))) + 1; };
    int p = pos(first);
    if (p < 2)
        p = pos(second);
    p -= 1;
    if (p <= 0)
        p = pos(third) - 1;
    return p;
}

int StrictInt(const QString &text)
{
    return TryStrToInt(text.trimmed()).value_or(0);
}

// The editors' output for an empty paragraph.
const char *const kEmptyRtf[] = {
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 \r\n\\par }\r\n",
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\fs16 \r\n\\par }\r\n",
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Ms Sans serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 \r\n\\par }\r\n",
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\cf1\\fs16 \r\n\\par }\r\n",
};

QString PlainOf(const QString &text)
{
    QString plain = TKX_BarDocument::IsRtfText(text) ? RtfToPlainText(text) : text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return plain;
}

} // namespace

int ParseDurationText(const QString &text)
{
    if (text.size() < 4)
        return StrToIntSafe(text.trimmed(), 0);
    QString number = text;
    const int days = UnitLength(number, "at", "kt", "tt");
    if (days > 0)
        number = number.left(days).trimmed();
    const int minutes = UnitLength(number, "am", "km", "tm");
    if (minutes <= 0)
        return StrictInt(number);
    return StrictInt(number.left(minutes));
}

bool IsPlainDurationText(const QString &text)
{
    int p = UnitLength(text, "at", "kt", "tt");
    if (p <= 0)
        p = UnitLength(text, "am", "km", "tm");
    return p <= 0;
}

double ParseQuantityText(const QString &text, const QString &unit)
{
    QString number = text;
    const int p = Pos(unit, text);
    if (p >= 2) {
        number = text.left(p - 1);
    } else {
        // The unit per day; the number stands in front of it.
        const int q = Pos(QStringLiteral("%1/Tag").arg(unit), text);
        if (q > 0)
            number = text.left(q - 1);
    }
    return TryStrToFloat(number.trimmed()).value_or(0.0);
}

// ---- the document's helpers ------------------------------------------------------------------------

int TKX_BarDocument::ParseDurationText(const QString &text)
{
    return ::ParseDurationText(text);
}

bool TKX_BarDocument::IsPlainDurationText(const QString &text)
{
    return ::IsPlainDurationText(text);
}

double TKX_BarDocument::ParseQuantityText(const QString &text, const QString &unit)
{
    return ::ParseQuantityText(text, unit);
}

bool TKX_BarDocument::IsRtfText(const QString &text)
{
    return text.contains(QLatin1String("{\\rtf1\\"));
}

bool TKX_BarDocument::IsEmptyRtf(const QString &text)
{
    const QString trimmed = TrimControl(text);
    if (trimmed.isEmpty())
        return true;
    const QString upper = trimmed.toUpper();
    for (const char *variant : kEmptyRtf) {
        const QString empty = QString::fromLatin1(variant);
        if (text == empty || text == empty + QChar(0) || upper == TrimControl(empty).toUpper())
            return true;
    }
    // Any other RTF document that holds nothing but blanks and paragraph ends (the empty
    // document of this program's own writer among them).
    return LooksLikeRtf(text) && TrimControl(RtfToPlainText(text)).isEmpty();
}

bool TKX_BarDocument::SameRtfText(const QString &text1, const QString &text2)
{
    const QString plain1 = text1.isEmpty() ? QString() : PlainOf(text1);
    const QString plain2 = text2.isEmpty() ? QString() : PlainOf(text2);
    return plain1.compare(plain2, Qt::CaseInsensitive) == 0;
}

void TKX_BarDocument::GetRichEditPlainText(const QTextDocument &edit, QString &text)
{
    text = WriteRtfDocument(edit);
}

void TKX_BarDocument::LoadRichEditText(QTextDocument &edit, const QString &text, bool plain)
{
    if (text.isEmpty()) {
        edit.clear();
        return;
    }
    if (plain || !LooksLikeRtf(text))
        edit.setPlainText(text);
    else
        ReadRtfDocument(text, edit);
}
