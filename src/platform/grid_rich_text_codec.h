#pragma once

#include <QString>

class QTextDocument;

// How the string grid reads and writes the formatted texts that cells may hold. The grid sits
// below the library that knows the program's rich-text format, so that library hands the grid
// a codec; without one (this base) no cell counts as formatted and the rich editor edits plain
// text.
class TKX_GridRichTextCodec
{
public:
    virtual ~TKX_GridRichTextCodec() = default;
    // True when the cell text is a formatted text to be drawn and edited as such.
    virtual bool IsRichText(const QString &text) const;
    // Replaces the document's content with the cell text.
    virtual void ToDocument(const QString &text, QTextDocument &document) const;
    // The cell text that holds the document.
    virtual QString FromDocument(const QTextDocument &document) const;
    // The text without its formatting (for the clipboard and for measuring).
    virtual QString PlainText(const QString &text) const;
};
