/*
 * Turns pieces of plan file lines into values: numbers inside section names, key matches that
 * ignore case, a paint order code. The functions share no state, and text they cannot use yields a
 * fallback (-1, gBehind) instead of an error.
 */
#include "document/planfile/plan_file_lines.h"

#include "foundation/conversion_helpers.h"

// Counts runs of digits from 0, up to the first ']': in "[CalRow12_3]" index 0 gives 12, index 1
// gives 3 and index 2 gives -1.
int SectionNumber(int index, QStringView text)
{
    qsizetype end = text.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = text.size();
    int run = -1;
    // Digits of the ASCII range only (a key's number is never written in other digits).
    const auto isDigit = [&text](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    for (qsizetype i = 0; i < end; ++i) {
        if (!isDigit(i))
            continue;
        qsizetype j = i;
        while (j < end && isDigit(j))
            ++j;
        if (++run == index) {
            // Nine digits at most, so that a long run never overflows: its number stands out
            // of every range the readers accept all the same.
            bool ok = false;
            const int value = text.sliced(i, std::min<qsizetype>(j - i, 9)).toInt(&ok);
            return ok ? value : -1;
        }
        i = j;
    }
    return -1;
}

bool KeyStartsWith(const QString &key, const QString &name)
{
    return key.startsWith(name, Qt::CaseInsensitive);
}

bool KeyStartsWith(const QString &key, const char *name)
{
    return key.startsWith(QLatin1String(name), Qt::CaseInsensitive);
}

TKX_PaintOrder PaintOrderFromText(const QString &value)
{
    const int code = StrToIntSafe(value, 0);
    return code >= gBehind && code <= gNone ? TKX_PaintOrder(code) : gBehind;
}

TKX_LineKey::TKX_LineKey(QStringView key)
{
    m_cut = key.size() > kMaxLength;
    m_length = int(std::min<qsizetype>(key.size(), kMaxLength));
    for (int i = 0; i < m_length; ++i) {
        char16_t c = key[i].unicode();
        // Folding precedes upper-casing because a few characters beyond ASCII fold to ASCII
        // letters: the Kelvin sign becomes k, then K. Whatever stays outside ASCII ends up as
        // 0x7F, so such characters are indistinguishable here.
        if (c >= 0x80)
            c = QChar::isSurrogate(c) ? char16_t(0xFFFF) : char16_t(QChar::toCaseFolded(char32_t(c)));
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        m_chars[i] = c < 0x80 ? char(c) : '\x7f';
    }
}

void UpperCaseInto(QStringView text, QString &buffer)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        // Unicode upper-casing can lengthen the text (ß becomes SS), which the one-for-one loop
        // below cannot do.
        buffer = text.toString().toUpper();
        return;
    }
    buffer.resize(text.size());
    QChar *out = buffer.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
    }
}
