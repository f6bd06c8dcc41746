/*
 * Paints RTF text over a widget's background. The setters only store a value and ask for a
 * repaint; the RTF is read into a new text document each time it is drawn, so DrawRichText keeps
 * no layout between calls.
 */
#include "printing/ui/rtf_label.h"

#include "foundation/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

TRTFLabel::TRTFLabel(QWidget *parent) : QWidget(parent) {}

void TRTFLabel::SetRichText(const QString &rtf)
{
    m_richText = rtf;
    update();
}

void TRTFLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TRTFLabel::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

void TRTFLabel::DrawRichText(QPainter &painter, const QRect &rect) const
{
    QTextDocument document;
    ReadRtfDocument(m_richText, document);
    // The text stands one pixel inside the rectangle and wraps at its width.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    document.setTextWidth(inner.width());
    painter.save();
    painter.translate(inner.topLeft());
    const QRect clip(0, 0, inner.width(), inner.height());
    // Set after the translation, so the clip is in the text's own coordinates; restore() takes
    // both back for the caller.
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // The colour for text whose format names none.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void TRTFLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background =
        m_transparent && parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole()) : m_color;
    painter.fillRect(rect(), background);
    DrawRichText(painter, rect());
}
