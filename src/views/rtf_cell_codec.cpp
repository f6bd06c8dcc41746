#include "views/rtf_cell_codec.h"

#include "document/plan/bar_document.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextCharFormat>
#include <QTextDocument>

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

bool TKX_RtfCellCodec::SingleRun(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const
{
    QTextCharFormat format;
    if (!IsRichText(text) || !ReadRtfSingleRun(text, format, run.Paragraphs))
        return false;
    // As the document resolves a character format against its default font.
    run.Font = format.font().resolve(defaultFont);
    run.Plain = run.Paragraphs.join(QStringLiteral("\r\n"));
    run.Plain.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return true;
}
