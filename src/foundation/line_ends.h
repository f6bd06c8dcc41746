#pragma once

#include <QtGlobal>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line ends of a text of bytes or UTF-16 characters as the file readers split lines: CR LF,
// LF or a lone CR. Calls lineEnd(at, contentEnd) for every line end at position at in [from, to): the line's
// characters stop at contentEnd (before a CR LF's CR) and the next line begins at at + 1. A CR
// is a line end of its own unless a LF follows it before limit.
template <typename Char, typename LineEnd>
inline void ForEachLineEnd(const Char *text, qsizetype from, qsizetype to, qsizetype limit, LineEnd &&lineEnd)
{
    const auto contentEnd = [text](qsizetype at) {
        return at > 0 && text[at - 1] == Char('\r') ? at - 1 : at;
    };
    qsizetype i = from;
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i crs = _mm_set1_epi8('\r');
        for (; i + 16 <= to; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const unsigned lf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lfs)));
            const unsigned cr = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, crs)));
            if ((lf | cr) == 0)
                continue;
            const unsigned lfAfter = (lf >> 1) | (i + 16 < limit && text[i + 16] == '\n' ? 0x8000u : 0u);
            unsigned ends = lf | (cr & ~lfAfter);
            while (ends != 0) {
                const qsizetype at = i + std::countr_zero(ends);
                ends &= ends - 1;
                lineEnd(at, text[at] == '\n' ? contentEnd(at) : at);
            }
        }
    }
#endif
    for (; i < to; ++i) {
        if (text[i] == Char('\n'))
            lineEnd(i, contentEnd(i));
        else if (text[i] == Char('\r') && !(i + 1 < limit && text[i + 1] == Char('\n')))
            lineEnd(i, i);
    }
}
