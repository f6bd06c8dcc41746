// The RTF reader and writer: formatted texts of plans and profiles are stored as RTF.

#include "fuzz_support.h"

#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdlib>

namespace
{

// Texts read as runs are the document's paragraphs and fragments, stretch for stretch.
void CheckRuns(const QString &text, const QTextDocument &document)
{
    QList<RtfParagraphRuns> runs;
    if (!ReadRtfRuns(text, runs))
        return;
    if (runs.size() != document.blockCount())
        std::abort();
    qsizetype p = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++p) {
        const RtfParagraphRuns &paragraph = runs[p];
        if (paragraph.Text != block.text() || paragraph.Text.isEmpty())
            std::abort();
        qsizetype r = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it, ++r) {
            if (r >= paragraph.Formats.size())
                std::abort();
            const QTextLayout::FormatRange &range = paragraph.Formats[r];
            if (range.start != it.fragment().position() - block.position() ||
                range.length != it.fragment().length() || range.format != it.fragment().charFormat())
                std::abort();
        }
        if (r != paragraph.Formats.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = InputText(data, size);
    LooksLikeRtf(text);
    RtfToPlainText(text);
    QTextDocument document;
    ReadRtfDocument(text, document);
    CheckRuns(text, document);
    // What the writer makes, the reader reads.
    const QString written = WriteRtfDocument(document);
    QTextDocument again;
    ReadRtfDocument(written, again);
    return 0;
}
