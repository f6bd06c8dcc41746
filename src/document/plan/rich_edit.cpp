/*
 * Holds a formatted text in a QTextDocument and gives it back as RTF, as plain text or as the
 * width it needs. For the width, GetRequiredWidth walks the blocks and their fragments, gathers
 * characters into runs together with the sum of their font sizes, and lets RunWidth measure each
 * run in a single font.
 */
#include "document/plan/rich_edit.h"

#include "document/plan/bar_document.h"
#include "foundation/rtf_writer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace
{

// Measures one run in Arial at the mean size of its characters, on a 96-dpi canvas.
int RunWidth(const QString &run, double sizeSum)
{
    if (run.isEmpty())
        return 0;
    static QImage canvas = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780); // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    QFont font(QStringLiteral("Arial"));
    // The sum holds one size per character: three at 8 and one at 12 give 36 / 4 = 9 points. The
    // floor of 1 keeps the size valid for QFont.
    font.setPointSize(std::max(1, int(std::lround(sizeSum / run.size()))));
    const QFontMetricsF metrics(font, &canvas);
    return int(std::ceil(metrics.horizontalAdvance(run))) + 20;
}

} // namespace

TKX_RichEdit::TKX_RichEdit() : m_document(std::make_unique<QTextDocument>()) {}

TKX_RichEdit::~TKX_RichEdit() = default;

void TKX_RichEdit::LoadText(const QString &text, bool plain)
{
    TKX_BarDocument::LoadRichEditText(*m_document, text, plain);
}

QString TKX_RichEdit::RtfText() const
{
    return WriteRtfDocument(*m_document);
}

QString TKX_RichEdit::PlainText() const
{
    QString text = m_document->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

int TKX_RichEdit::GetRequiredWidth() const
{
    // A font sized in pixels reports a point size of -1, so 8 points step in.
    const double defaultSize =
        m_document->defaultFont().pointSizeF() > 0 ? m_document->defaultFont().pointSizeF() : 8;
    int widest = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        QString run;
        double sizeSum = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const double size = fragment.charFormat().fontPointSize() > 0
                                    ? fragment.charFormat().fontPointSize()
                                    : defaultSize;
            for (QChar c : fragment.text()) {
                // A line separator breaks the line inside a block. Fragment borders do not, so a
                // run goes on across format changes.
                if (c == QChar::LineSeparator) {
                    widest = std::max(widest, RunWidth(run, sizeSum));
                    run.clear();
                    sizeSum = 0;
                } else if (run.size() < 200) {
                    run += c;
                    sizeSum += size;
                } else {
                    // A run is measured at 200 characters; the character that ended it is dropped.
                    widest = std::max(widest, RunWidth(run, sizeSum));
                    // A line of 450 characters is thus measured as runs of 200, 200 and 48.
                    run.clear();
                    sizeSum = 0;
                }
            }
        }
        // Measures the block's last line, which no separator ends; an empty one adds 0.
        widest = std::max(widest, RunWidth(run, sizeSum));
    }
    return widest;
}
