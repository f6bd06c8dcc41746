#pragma once

#include <QString>

class QPainter;
class QRectF;
class QTextDocument;

// The text of an info box as it is measured and drawn: rich text (RTF) or plain text in Arial 8,
// with a margin of 2 pixels. One layout serves sizing, the screen and the page.

// Loads the caption into the document with the label's default font and margin.
void LoadLabelText(QTextDocument &text, const QString &caption);

// Draws the caption into a rectangle of the painter's units, laid out at the painter's device
// resolution and wrapped to the rectangle's width, its fonts scaled by fontScale; clipped to the
// rectangle. Nothing for an empty caption or an empty rectangle.
void DrawLabelText(QPainter &painter, const QString &caption, const QRectF &rect, double fontScale);
