// The rich-text label of the profile editor's overview pages: its text is read as RTF, stands
// one pixel inside the rectangle and is cut at its edges; a transparent label shows its parent's
// colour behind the text, an opaque one its own.
#include "printing/ui/rtf_label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>

namespace
{

// Red letters from the document's colour table: raw text would come out black.
QString RedLines(int lines)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\cf1\\fs24 ");
    for (int i = 0; i < lines; ++i)
        rtf += QStringLiteral("XXXXXXXX\\par ");
    return rtf + u'}';
}

bool IsRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

// The red pixels' extent in an image (empty when there are none).
QRect RedExtent(const QImage &image)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsRed(image.pixelColor(x, y)))
                extent |= QRect(x, y, 1, 1);
    return extent;
}

TEST(RtfLabel, TheTextIsReadAsRtfAndCutInsideItsRectangle)
{
    TRTFLabel label;
    label.SetRichText(RedLines(30));
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        label.DrawRichText(painter, QRect(20, 30, 100, 60));
    }
    const QRect red = RedExtent(image);
    ASSERT_FALSE(red.isEmpty()) << "the colour of the RTF text";
    // One pixel inside the rectangle on every side, and the thirty lines cut at its bottom.
    EXPECT_GE(red.left(), 21);
    EXPECT_GE(red.top(), 31);
    EXPECT_LE(red.right(), 118);
    EXPECT_LE(red.bottom(), 88);
    EXPECT_GE(red.bottom(), 80) << "the lines fill the rectangle down to its bottom";
}

TEST(RtfLabel, ATransparentLabelShowsItsParentsColourAnOpaqueOneItsOwn)
{
    struct Case {
        bool Transparent;
        QColor Expected;
    };
    const QColor panelColour(250, 240, 120);
    const QColor ownColour(120, 200, 250);
    for (const Case &c : {Case{true, panelColour}, Case{false, ownColour}}) {
        QWidget panel;
        QPalette palette = panel.palette();
        palette.setColor(panel.backgroundRole(), panelColour);
        panel.setPalette(palette);
        panel.resize(300, 200);
        auto *label = new TRTFLabel(&panel);
        label->setGeometry(10, 10, 200, 100);
        label->SetTransparent(c.Transparent);
        label->SetColor(ownColour);
        label->SetRichText(RedLines(1));
        const QImage shown = label->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(200, 100));
        // Below the single line the label's background stands alone.
        EXPECT_EQ(shown.pixelColor(150, 90), c.Expected) << c.Transparent;
        EXPECT_FALSE(RedExtent(shown).isEmpty()) << c.Transparent;
    }
}

} // namespace
