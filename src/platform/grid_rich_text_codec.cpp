#include "platform/grid_rich_text_codec.h"

#include <QTextDocument>

bool TKX_GridRichTextCodec::IsRichText(const QString &) const
{
    return false;
}

void TKX_GridRichTextCodec::ToDocument(const QString &text, QTextDocument &document) const
{
    document.setPlainText(text);
}

QString TKX_GridRichTextCodec::FromDocument(const QTextDocument &document) const
{
    return document.toPlainText();
}

QString TKX_GridRichTextCodec::PlainText(const QString &text) const
{
    return text;
}

bool TKX_GridRichTextCodec::SingleRun(const QString &, const QFont &, TKX_GridTextRun &) const
{
    return false;
}

bool TKX_GridRichTextCodec::Runs(const QString &, const QFont &, TKX_GridTextRun &) const
{
    return false;
}
