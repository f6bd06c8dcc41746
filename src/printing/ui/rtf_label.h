#pragma once

#include <QString>
#include <QWidget>

// A label that shows a formatted text given as RTF instead of a plain caption. It draws the
// text onto its own area through the program's RTF reader; text longer than the label is cut at
// its bottom edge. A transparent label shows its parent's background behind the text, an opaque
// one its own colour.
class TRTFLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TRTFLabel(QWidget *parent = nullptr);

    QString RichText() const { return m_richText; }
    void SetRichText(const QString &rtf);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    // Draws the text into the rectangle of the painter's device, one pixel inside its edges.
    void DrawRichText(QPainter &painter, const QRect &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_richText;
    bool m_transparent = true;
    QColor m_color = Qt::white;
};
