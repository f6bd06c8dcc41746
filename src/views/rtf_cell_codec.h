#pragma once

#include "platform/grid_rich_text_codec.h"

// The program's formatted texts (RTF) for the activity table: a cell holding RTF is drawn,
// edited and measured as rich text through the program's one RTF reader and writer.
class TKX_RtfCellCodec : public TKX_GridRichTextCodec
{
public:
    bool IsRichText(const QString &text) const override;
    void ToDocument(const QString &text, QTextDocument &document) const override;
    QString FromDocument(const QTextDocument &document) const override;
    QString PlainText(const QString &text) const override;
    bool SingleRun(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const override;
    bool Runs(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const override;
};
