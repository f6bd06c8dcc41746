/*
 * Loads a caption into a text document and draws it so that wrapping and font size follow the
 * painter's device and not its units.
 */
#include "document/annotations/label_text.h"

#include "document/plan/bar_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRectF>
#include <QTextDocument>

void LoadLabelText(QTextDocument &text, const QString &caption)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    text.setDefaultFont(font);
    // Font and margin are in place before the caption is loaded, so text without a format of its
    // own takes them.
    text.setDocumentMargin(2);
    TKX_BarDocument::LoadRichEditText(text, caption, !TKX_BarDocument::IsRtfText(caption));
}

void DrawLabelText(QPainter &painter, const QString &caption, const QRectF &rect, double fontScale)
{
    if (caption.isEmpty() || rect.isEmpty() || fontScale <= 0)
        return;
    // The text is laid out in device pixels, so that fonts keep their size in points on any
    // device, then placed where the painter's units put the rectangle.
    const QTransform toDevice = painter.combinedTransform();
    const double devicePerUnit = toDevice.m11();
    if (devicePerUnit <= 0)
        return;
    const QPointF origin = toDevice.map(rect.topLeft());
    QTextDocument text;
    // Set before loading and wrapping, as the font metrics depend on the device's resolution.
    text.documentLayout()->setPaintDevice(painter.device());
    LoadLabelText(text, caption);
    // Divided by fontScale because the drawing is enlarged by it again: 40 units at 10 pixels each
    // and a scale of 2 wrap at 200 and fill 400 pixels.
    const double width = rect.width() * devicePerUnit / fontScale;
    const double height = rect.height() * devicePerUnit / fontScale;
    text.setTextWidth(width);

    painter.save();
    // The combined transform already includes the window and viewport mapping; left on, it would
    // be applied a second time.
    painter.setViewTransformEnabled(false);
    QTransform place = QTransform::fromTranslate(origin.x(), origin.y());
    place.scale(fontScale, fontScale);
    painter.setWorldTransform(place);
    text.drawContents(&painter, QRectF(0, 0, width, height));
    painter.restore();
}
