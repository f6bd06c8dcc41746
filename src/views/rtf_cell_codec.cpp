#include "views/rtf_cell_codec.h"

#include "document/plan/bar_document.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

bool TKX_RtfCellCodec::IsRichText(const QString &text) const
{
    return TKX_BarDocument::IsRtfText(text);
}

void TKX_RtfCellCodec::ToDocument(const QString &text, QTextDocument &document) const
{
    TKX_BarDocument::LoadRichEditText(document, text, false);
}

QString TKX_RtfCellCodec::FromDocument(const QTextDocument &document) const
{
    return WriteRtfDocument(document);
}

QString TKX_RtfCellCodec::PlainText(const QString &text) const
{
    return IsRichText(text) ? RtfToPlainText(text) : text;
}

namespace
{

// Needs Paragraphs filled first. The paragraphs "a" and "b", with a line separator and "c" inside
// the second, give a, b and c parted by CR LF; Paragraphs itself keeps the separator.
void SetPlain(TKX_GridTextRun &run)
{
    run.Plain = run.Paragraphs.join(QStringLiteral("\r\n"));
    run.Plain.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

} // namespace

bool TKX_RtfCellCodec::SingleRun(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const
{
    QTextCharFormat format;
    if (!IsRichText(text) || !ReadRtfSingleRun(text, format, run.Paragraphs))
        return false;
    // As the document resolves a character format against its default font.
    run.Font = format.font().resolve(defaultFont);
    // Empty Formats tells that run.Font holds for the whole text; Runs leaves it empty in the same
    // case.
    run.Formats.clear();
    SetPlain(run);
    return true;
}

bool TKX_RtfCellCodec::Runs(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const
{
    QList<RtfParagraphRuns> paragraphs;
    if (!IsRichText(text) || !ReadRtfRuns(text, paragraphs))
        return false;
    run.Paragraphs.clear();
    run.Formats.clear();
    // Both first() calls need a paragraph with at least one format. The reference points into
    // paragraphs, so it may be used only before the loop below moves the lists out.
    const QTextCharFormat &first = paragraphs.first().Formats.first().format;
    const bool single = std::all_of(paragraphs.cbegin(), paragraphs.cend(), [&first](const RtfParagraphRuns &p) {
        return p.Formats.size() == 1 && p.Formats.first().format == first;
    });
    if (single) {
        // As the document resolves a character format against its default font.
        run.Font = first.font().resolve(defaultFont);
    } else {
        // A text layout resolves each stretch's format against its own font, as the document
        // does against its default font.
        run.Font = defaultFont;
        run.Formats.reserve(size_t(paragraphs.size()));
    }
    for (RtfParagraphRuns &paragraph : paragraphs) {
        run.Paragraphs.append(std::move(paragraph.Text));
        // One entry per paragraph, so Formats and Paragraphs share their index.
        if (!single)
            run.Formats.push_back(std::move(paragraph.Formats));
    }
    SetPlain(run);
    return true;
}
