#include "platform/text_run_layout.h"

#include "platform/grid_rich_text_codec.h"

#include <QTextLayout>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace
{

// The characters an 8-bit plan text holds once decoded (Windows-1252): printable ASCII, the
// typographic characters of 0x80-0x9F and Latin-1 without the soft hyphen.
const std::bitset<0x10000> &PlainlyLaidOut()
{
    static const std::bitset<0x10000> set = [] {
        std::bitset<0x10000> made;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            made.set(c);
        for (char16_t c = 0xa0; c <= 0xff; ++c)
            made.set(c);
        made.reset(0xad);
        for (char16_t c : {u'\u20ac', u'\u201a', u'\u0192', u'\u201e', u'\u2026', u'\u2020', u'\u2021',
                           u'\u02c6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u017d', u'\u2018',
                           u'\u2019', u'\u201c', u'\u201d', u'\u2022', u'\u2013', u'\u2014', u'\u02dc',
                           u'\u2122', u'\u0161', u'\u203a', u'\u0153', u'\u017e', u'\u0178'})
            made.set(c);
        return made;
    }();
    return set;
}

// A line width no unwrapped line reaches.
constexpr qreal kUnbounded = 1e7;

} // namespace

bool CanLayOutRunAlone(const TKX_GridTextRun &run)
{
    const std::bitset<0x10000> &plain = PlainlyLaidOut();
    if (!run.Formats.empty() && run.Formats.size() != size_t(run.Paragraphs.size()))
        return false;
    for (const QString &paragraph : run.Paragraphs) {
        if (paragraph.isEmpty())
            return false;
        for (QChar c : paragraph)
            if (!plain.test(c.unicode()))
                return false;
    }
    return !run.Paragraphs.isEmpty();
}

TKX_TextRunMeasure LayOutRun(const TKX_GridTextRun &run, qreal textWidth)
{
    TKX_TextRunMeasure measure;
    const bool wrapped = textWidth >= 0;
    // A document's text option wraps at word boundaries, or anywhere in a word too long.
    QTextOption option;
    option.setWrapMode(wrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    for (qsizetype p = 0; p < run.Paragraphs.size(); ++p) {
        QTextLayout layout(run.Paragraphs[p], run.Font);
        layout.setTextOption(option);
        // Stretches in other formats are items of their own, as the document's fragments are.
        if (!run.Formats.empty())
            layout.setFormats(run.Formats[size_t(p)]);
        layout.beginLayout();
        // The document steps from line to line by the line's height with the font's leading, also
        // a negative one (a font whose line gap is below zero stands its lines closer), rounded up;
        // the paragraph's last line ends at its full height, where a negative leading counts not.
        qreal lastLineRest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(wrapped ? textWidth : kUnbounded);
            const qreal step = std::ceil(line.ascent() + line.descent() + line.leading());
            measure.Height += step;
            lastLineRest = line.height() - step;
            measure.IdealWidth = std::max(measure.IdealWidth, line.naturalTextWidth());
            if (wrapped && line.naturalTextWidth() > textWidth)
                measure.Overflows = true;
        }
        layout.endLayout();
        measure.Height += lastLineRest;
    }
    return measure;
}
