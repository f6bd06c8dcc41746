/*
 * Lays a formatted table cell out and paints it. The constructor loads the stored text into a rich
 * text document, cuts its fragments into words carrying font and colour, and gathers the words
 * into lines that respect the wrap width. Each finished line is merged into pieces and measured at
 * 100 %. Width and Height read those stored measures, while Draw scales fonts and distances as it
 * paints, so the line breaks stay the same at any scaling.
 */
#include "printing/print_rich_cell.h"

#include "document/plan/bar_document.h"
#include "platform/page_writer.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace
{

// Size of a text without one of its own.
constexpr double kRichDefaultPoints = 8;

struct RichToken {
    QString Text;
    QFont Font;
    QColor Color;
};

QFont RichPieceFont(const QTextCharFormat &format)
{
    QFont font = format.font();
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(kRichDefaultPoints);
    return font;
}

// Closes the line: merges neighbouring tokens of one look into pieces and measures them.
TKX_PrintRichCell::Line RichLineOf(const std::vector<RichToken> &tokens)
{
    TKX_PrintRichCell::Line line;
    for (const RichToken &token : tokens) {
        if (!line.Pieces.empty() && line.Pieces.back().Font == token.Font && line.Pieces.back().Color == token.Color)
            line.Pieces.back().Text += token.Text;
        else
            line.Pieces.push_back({token.Text, token.Font, token.Color, 0});
    }
    // A line without words gets one empty Arial piece, so an empty paragraph keeps a text line's
    // height and the back() calls below have a piece to work on.
    if (line.Pieces.empty())
        line.Pieces.push_back({QString(), QFont(QStringLiteral("Arial"), int(kRichDefaultPoints)), Qt::black, 0});
    // Blanks at the end of a broken line take no room.
    while (line.Pieces.size() > 1 && line.Pieces.back().Text.trimmed().isEmpty())
        line.Pieces.pop_back();
    while (line.Pieces.back().Text.endsWith(QLatin1Char(' ')))
        line.Pieces.back().Text.chop(1);
    for (TKX_PrintRichCell::Piece &piece : line.Pieces) {
        // Measured after the trimming, so the line's width leaves out its trailing blanks.
        piece.Width = TKX_PageWriter::TextWidth(piece.Text, piece.Font);
        line.Width += piece.Width;
        line.Height = std::max(line.Height, TKX_PageWriter::TextHeight(piece.Font));
        // The largest ascent gives pieces of different sizes one common baseline in Draw.
        line.Ascent = std::max(line.Ascent, TKX_PageWriter::TextAscent(piece.Font));
    }
    return line;
}

} // namespace

TKX_PrintRichCell::TKX_PrintRichCell(const QString &rtf, double wrapWidth)
{
    QString text = rtf;
    // Replaced in the raw RTF, before it is parsed; the blank ends the control word and does not
    // print.
    text.replace(QLatin1Char('|'), QStringLiteral("\\line "));
    // RTF counts sizes in half points: 24 is 12 points, 23 is 11.5. The blank in the pattern
    // limits this to sizes directly followed by one.
    text.replace(QStringLiteral("\\fs24 "), QStringLiteral("\\fs23 "), Qt::CaseInsensitive);
    QTextDocument rich;
    TKX_BarDocument::LoadRichEditText(rich, text, false);
    // A match is a word with the blanks after it. The pattern also matches nothing at the end of
    // the text, hence the check for empty words below.
    static const QRegularExpression words(QStringLiteral("\\S*\\s*"));
    for (QTextBlock block = rich.begin(); block.isValid(); block = block.next()) {
        // The tokens of each line the text breaks itself (paragraphs and line breaks).
        std::vector<std::vector<RichToken>> lines(1);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = RichPieceFont(format);
            const QColor color =
                format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
            // Qt keeps a line break inside a paragraph as a separator character. The first part
            // continues the current line, so a change of font alone starts no new one.
            const QStringList parts = fragment.text().split(QChar::LineSeparator);
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    lines.emplace_back();
                for (auto match = words.globalMatch(parts[p]); match.hasNext();) {
                    const QString word = match.next().captured(0);
                    if (!word.isEmpty())
                        lines.back().push_back({word, font, color});
                }
            }
        }
        // Each line broken at the width, word by word.
        for (const std::vector<RichToken> &tokens : lines) {
            std::vector<RichToken> current;
            double width = 0;
            for (const RichToken &token : tokens) {
                // Tested without its trailing blanks but added with them: at a wrap width of 20, a
                // word of 5 still fits after 15, even if its blank reaches 21.
                const double tokenWidth = TKX_PageWriter::TextWidth(token.Text.trimmed(), token.Font);
                if (!current.empty() && width + tokenWidth > wrapWidth) {
                    m_lines.push_back(RichLineOf(current));
                    current.clear();
                    width = 0;
                }
                current.push_back(token);
                width += TKX_PageWriter::TextWidth(token.Text, token.Font);
            }
            m_lines.push_back(RichLineOf(current));
        }
    }
    // A text without content has no lines.
    while (!m_lines.empty() && m_lines.back().Width <= 0 && m_lines.size() > 1)
        m_lines.pop_back();
}

double TKX_PrintRichCell::Width() const
{
    double width = 0;
    for (const Line &line : m_lines)
        width = std::max(width, line.Width);
    return width;
}

double TKX_PrintRichCell::Height() const
{
    double height = 0;
    for (const Line &line : m_lines)
        height += line.Height;
    return height;
}

void TKX_PrintRichCell::Draw(QPainter &painter, double left, double top, double right, double scaling) const
{
    double y = top;
    for (const Line &line : m_lines) {
        const double baseline = y + line.Ascent * scaling;
        double x = left;
        for (const Piece &piece : line.Pieces) {
            QFont font = piece.Font;
            // Kept above zero, because Qt does not accept a point size of zero or less.
            font.setPointSizeF(std::max(0.5, piece.Font.pointSizeF() * scaling));
            QString part = piece.Text;
            double width = TKX_PageWriter::TextWidth(part, font);
            while (!part.isEmpty() && x + width > right) {
                part.chop(1);
                width = TKX_PageWriter::TextWidth(part, font);
            }
            // Once nothing of a piece fits, the rest of this line is dropped; the next line is
            // still drawn.
            if (part.isEmpty())
                break;
            painter.setPen(QPen(piece.Color, 0));
            TKX_PageWriter::DrawText(painter, QPointF(x, baseline), part, font);
            x += width;
        }
        y += line.Height * scaling;
    }
}
