#include "views/rtf_cell_codec.h"

#include "document/plan/bar_document.h"
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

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
