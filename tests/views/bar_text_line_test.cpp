/*
 * Holds the bar texts drawn from a kept line against QPainter::drawText, pixel by pixel, and the
 * kept measures against QFontMetrics. Both routes paint into images of the same size, ratio,
 * ground and pen, so a difference can only come from how the text was laid out or drawn. The
 * second half asks for one text under several fonts, resolutions and directions, where a line
 * handed out for the wrong one would show as a wrong width or picture.
 */
#include "document/bars/bar_paint_style.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// The change runs on the finished font. An empty function tests as false and is skipped, since
// calling it would throw.
QFont Font(int points, const std::function<void(QFont &)> &change = {})
{
    QFont font(QStringLiteral("Arial"), points);
    if (change)
        change(font);
    return font;
}

// The picture of a text drawn with its baseline at (10, 24) by the painter set up as given,
// either from the kept line (the second time from the kept one) or by drawText itself.
QImage Drawn(const QFont &font, const QString &text, const std::function<void(QPainter &)> &setUp, bool kept,
             qreal ratio = 1)
{
    // The image has ratio times as many pixels each way, so 420 x 40 becomes 840 x 80 at ratio 2.
    // The painter still counts in 420 x 40 units, and the baseline below fits either ratio.
    QImage image(QSize(420, 40) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(210, 225, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (setUp)
        setUp(painter);
    // Set after the case's own set-up, so that every picture has the same text colour whatever the
    // case does to the painter.
    painter.setPen(QColor(20, 90, 30));
    const QPoint baseline(10, 24);
    if (kept) {
        for (int time = 0; time < 2; ++time)
            DrawBarTextLine(painter, BarTextLineOf(painter, font, text), font, baseline, text);
    } else {
        painter.setFont(font);
        // Drawn twice because the kept branch draws twice: smoothed glyph edges blend with what
        // lies below them and get darker the second time, so a single pass could not match.
        painter.drawText(baseline, text);
        painter.drawText(baseline, text);
    }
    return image;
}

TEST(BarTextLine, KeptLinesDrawAndMeasureToThePixelAsDrawTextDoes)
{
    const QString plain = QStringLiteral("Montage Decke Innenhof, LV-Pos. 36060");
    struct Case {
        const char *name;
        QFont font;
        QString text;
        std::function<void(QPainter &)> setUp;
        // Whether the line is expected to hold glyphs. Cases with false must still measure and
        // draw exactly as drawText does.
        bool byGlyphs;
        qreal ratio = 1;
    };
    // The glyphs are expected for shaped, mixed-direction and transformed texts, but not for
    // underlined, struck out or overlined fonts, nor for tabs and line separators. The last two
    // cases pin the length limit: 513 characters are too many, 512 are still kept.
    const std::vector<Case> cases = {
        {"plain", Font(8), plain, {}, true},
        {"umlauts and signs", Font(9), QStringLiteral("Äußere Stützen — 12,5 € / Straße"), {}, true},
        {"ligatures", Font(10), QStringLiteral("fi fl ffi Auffüllung"), {}, true},
        {"bold italic", Font(11, [](QFont &f) { f.setBold(true);
                     f.setItalic(true); }), plain, {}, true},
        {"letter spacing", Font(8, [](QFont &f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); }), plain, {},
         true},
        {"right to left first", Font(9), QStringLiteral("\u05e9\u05dc\u05d5\u05dd Achse 12"), {}, true},
        {"painter right to left", Font(9), QStringLiteral("Achse \u05e9\u05dc\u05d5\u05dd 12"),
         [](QPainter &p) { p.setLayoutDirection(Qt::RightToLeft); }, true},
        {"scrolled", Font(8), plain, [](QPainter &p) { p.translate(-37, 3); }, true},
        {"moved by half a pixel", Font(8), plain, [](QPainter &p) { p.translate(0.5, 0); }, true},
        {"scaled", Font(8), plain, [](QPainter &p) { p.scale(1.5, 1.5); }, true},
        {"finer device", Font(8), plain, {}, true, 2},
        {"underlined", Font(8, [](QFont &f) { f.setUnderline(true); }), plain, {}, false},
        {"struck out", Font(8, [](QFont &f) { f.setStrikeOut(true); }), plain, {}, false},
        {"overlined", Font(8, [](QFont &f) { f.setOverline(true); }), plain, {}, false},
        {"tab", Font(8), QStringLiteral("Achse\tB"), {}, false},
        {"line separator", Font(8), QStringLiteral("Zeile 1\u2028Zeile 2"), {}, false},
        {"long", Font(8), QString(513, QLatin1Char('x')), {}, false},
        {"longest kept", Font(8), QString(512, QLatin1Char('x')), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Same size, format and ratio as the images of Drawn, so the line measured here is one for
        // the device the pictures are painted on.
        QImage device(QSize(420, 40) * c.ratio, QImage::Format_RGB32);
        device.setDevicePixelRatio(c.ratio);
        QPainter painter(&device);
        const TKX_BarTextLine line = BarTextLineOf(painter, c.font, c.text);
        painter.end();
        EXPECT_EQ(line.ByGlyphs, c.byGlyphs);
        // The glyph list is filled exactly when the flag is set, so the flag alone tells which way
        // a line is drawn.
        EXPECT_EQ(line.Glyphs.isEmpty(), !c.byGlyphs);
        // The metrics take the device too, because the pixel size of a font given in points
        // depends on the device's resolution.
        const QFontMetrics metrics(c.font, &device);
        EXPECT_EQ(line.Width, metrics.horizontalAdvance(c.text));
        EXPECT_EQ(line.Height, metrics.height());
        EXPECT_EQ(line.Ascent, metrics.ascent());
        const QImage expected = Drawn(c.font, c.text, c.setUp, false, c.ratio);
        // Compares with a picture of the bare ground. Without this, two pictures that both show no
        // text would count as a match.
        ASSERT_NE(expected, Drawn(QFont(), QString(), {}, false, c.ratio)) << "the text shows";
        EXPECT_EQ(Drawn(c.font, c.text, c.setUp, true, c.ratio), expected);
    }
}

// The same text in another font, on a device of another resolution or for a painter of the
// other direction is laid out for that one.
TEST(BarTextLine, LinesAreKeptByFontResolutionAndDirection)
{
    const QString text = QStringLiteral("Estrich Schacht Anbau");
    QImage image(300, 30, QImage::Format_RGB32);
    QImage finer(300, 30, QImage::Format_RGB32);
    // A font of 8 points is 8/72 inch high, so twice the dots per metre give about twice the
    // pixels and a wider text.
    finer.setDotsPerMeterX(image.dotsPerMeterX() * 2);
    finer.setDotsPerMeterY(image.dotsPerMeterY() * 2);
    QPainter painter(&image);
    QPainter finerPainter(&finer);
    // Three requests for the same text in a row: if the font or the resolution were left out of
    // what tells lines apart, a later request would get the width of an earlier one.
    const int small = BarTextLineOf(painter, Font(8), text).Width;
    const int large = BarTextLineOf(painter, Font(16), text).Width;
    const int fine = BarTextLineOf(finerPainter, Font(8), text).Width;
    EXPECT_EQ(small, QFontMetrics(Font(8), &image).horizontalAdvance(text));
    EXPECT_EQ(large, QFontMetrics(Font(16), &image).horizontalAdvance(text));
    EXPECT_EQ(fine, QFontMetrics(Font(8), &finer).horizontalAdvance(text));
    EXPECT_GT(large, small);
    EXPECT_GT(fine, small);

    painter.end();
    finerPainter.end();

    // Hebrew first and Latin last, with a number between them, so the order of the parts depends
    // on the direction the text is laid out for.
    const QString mixed = QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12 Achse");
    const auto rightToLeft = [](QPainter &p) { p.setLayoutDirection(Qt::RightToLeft); };
    // Both kept pictures are made before either is compared, with the same font and text, so a
    // line kept for the first direction would turn up in the second picture.
    const QImage keptLeftToRight = Drawn(Font(9), mixed, {}, true);
    const QImage keptRightToLeft = Drawn(Font(9), mixed, rightToLeft, true);
    EXPECT_EQ(keptLeftToRight, Drawn(Font(9), mixed, {}, false));
    EXPECT_EQ(keptRightToLeft, Drawn(Font(9), mixed, rightToLeft, false));
}

} // namespace
