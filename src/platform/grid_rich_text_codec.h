#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <vector>

class QTextDocument;

// A formatted text in left-aligned paragraphs none of which is empty, as the document it reads
// into holds them: all its characters in one font (one run), or in the formats of Formats.
struct TKX_GridTextRun {
    QFont Font;             // one run: the document's default font with the text's format applied;
                            // several: the document's default font
    QStringList Paragraphs; // their texts, a line break inside one as U+2028
    QString Plain;          // what PlainText gives for the text
    // Several runs: for each paragraph, the character formats of its stretches as the document
    // holds them (neighbours differ); empty for a text of one run.
    std::vector<QList<QTextLayout::FormatRange>> Formats;
};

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
    // True when the cell text reads into a document (of that default font) as one run, given
    // in run; then it can be measured without the document. The base knows of no runs. The grid
    // calls it from several threads at once.
    virtual bool SingleRun(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const;
    // True when the cell text reads into a document (of that default font) as left-aligned
    // paragraphs none of which is empty, in one run or several, given in run; then it can be
    // measured without the document. The base knows of no runs. Called from several threads.
    virtual bool Runs(const QString &text, const QFont &defaultFont, TKX_GridTextRun &run) const;
};
