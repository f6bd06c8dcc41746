#include "platform/page_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;

// A sheet drawn directly at a resolution, to compare the recorded pages with.
QImage DirectSheet(QSizeF sizeMm, double dpi, const std::function<void(QPainter &)> &draw)
{
    QImage image(int(std::lround(sizeMm.width() / kMmPerInch * dpi)),
                 int(std::lround(sizeMm.height() / kMmPerInch * dpi)), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / kMmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dpi / kMmPerInch, dpi / kMmPerInch);
    draw(painter);
    return image;
}

int DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += (a.pixel(x, y) & RGB_MASK) != (b.pixel(x, y) & RGB_MASK);
    return different;
}

// The ink's horizontal extent in millimetres (first and one past the last inked column).
std::pair<double, double> InkColumns(const QImage &image, double dpi)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first * kMmPerInch / dpi, (last + 1) * kMmPerInch / dpi};
}

QFont TestFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// Geometry of every kind the print routines use, with a clip and a transform set and restored
// between the commands.
void DrawScene(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::blue);
    painter.drawRect(QRectF(10, 10, 30, 8));
    painter.drawLine(QPointF(10, 30), QPointF(90, 30));
    painter.drawPolygon(QPolygonF({QPointF(50, 40), QPointF(70, 40), QPointF(60, 55)}));
    painter.save();
    painter.setClipRect(QRectF(10, 60, 20, 10));
    painter.fillRect(QRectF(0, 55, 100, 20), Qt::red);
    painter.restore();
    painter.fillRect(QRectF(60, 60, 10, 10), Qt::green);
    painter.save();
    painter.translate(20, 80);
    painter.rotate(90);
    painter.fillRect(QRectF(0, 0, 10, 4), Qt::magenta);
    painter.restore();
    QPainterPath path;
    path.addEllipse(QRectF(70, 80, 15, 10));
    painter.fillPath(path, Qt::darkYellow);
}

TEST(PageWriterTest, RecordedGeometryRendersLikeDirectDrawing)
{
    const QSizeF sheet(100, 100);
    for (const double dpi : {100.0, 254.0}) {
        TKX_PageWriter pages;
        DrawScene(pages.NewPage(sheet));
        pages.EndPage();
        const QImage direct = DirectSheet(sheet, dpi, DrawScene);
        const QImage replayed = pages.RenderImage(0, dpi);
        // Edge pixels may round the other way; a misplaced piece differs by thousands.
        EXPECT_LT(DifferentPixels(direct, replayed), direct.width() * 2) << dpi;
        // The clip held: outside it the red fill is not there, inside it is.
        const auto at = [&](double x, double y) {
            return replayed.pixel(int(x / kMmPerInch * dpi), int(y / kMmPerInch * dpi)) & RGB_MASK;
        };
        EXPECT_EQ(at(20, 65), qRgb(255, 0, 0) & RGB_MASK) << dpi;
        EXPECT_EQ(at(50, 65), qRgb(255, 255, 255) & RGB_MASK) << dpi;
        EXPECT_EQ(at(65, 65), qRgb(0, 255, 0) & RGB_MASK) << dpi;
        EXPECT_EQ(at(18, 85), qRgb(255, 0, 255) & RGB_MASK) << dpi; // the rotated fill
    }
}

// A text is as wide on every output as the writer measured it while laying out: its ink stands
// at the same millimetres at every resolution, and ends where the measured advance ends (less the
// last glyph's side bearing).
TEST(PageWriterTest, TextKeepsItsMeasuredWidthAtEveryResolution)
{
    const QString text = QStringLiteral("Rohbau Lindenstraße KW 52");
    for (const double points : {4.5, 8.0, 12.0}) {
        TKX_PageWriter pages;
        QPainter &painter = pages.NewPage(QSizeF(150, 20));
        const QFont font = TestFont(points);
        painter.setPen(Qt::black);
        TKX_PageWriter::DrawText(painter, QPointF(10, 10), text, font);
        pages.EndPage();
        const double measured = TKX_PageWriter::TextWidth(text, font);
        const auto [refLeft, refRight] = InkColumns(pages.RenderImage(0, 1200), 1200);
        EXPECT_NEAR(refLeft, 10, 0.05 * points) << points;
        EXPECT_NEAR(refRight, 10 + measured, 0.05 * points) << points;
        for (const double dpi : {96.0, 150.0, 300.0, 600.0}) {
            const auto [left, right] = InkColumns(pages.RenderImage(0, dpi), dpi);
            const double pixel = kMmPerInch / dpi;
            EXPECT_NEAR(left, refLeft, 2 * pixel) << points << " pt at " << dpi;
            EXPECT_NEAR(right, refRight, 2 * pixel) << points << " pt at " << dpi;
        }
    }
}

TEST(PageWriterTest, PlaceholdersTakeThePageNumberAndCountAtRenderTime)
{
    TKX_PageWriter pages;
    const QFont font = TestFont(10);
    for (int i = 0; i < 3; ++i) {
        QPainter &painter = pages.NewPage(QSizeF(80, 20));
        painter.setPen(Qt::black);
        pages.PlaceholderText(QPointF(5, 12), QStringLiteral("Seite %p von %c"), font);
    }
    pages.EndPage();
    const double dpi = 300;
    for (int i = 0; i < 3; ++i) {
        const QString expected = QStringLiteral("Seite %1 von 3").arg(i + 1);
        const QImage direct = DirectSheet(QSizeF(80, 20), dpi, [&](QPainter &painter) {
            TKX_PageWriter text;
            QPainter &recorded = text.NewPage(QSizeF(80, 20));
            recorded.setPen(Qt::black);
            TKX_PageWriter::DrawText(recorded, QPointF(5, 12), expected, font);
            text.EndPage();
            painter.resetTransform();
            text.RenderPage(0, painter, false);
        });
        EXPECT_EQ(DifferentPixels(direct, pages.RenderImage(i, dpi)), 0) << i;
    }
}

TEST(PageWriterTest, PreviewOnlyMarksAppearInThePreviewOnly)
{
    TKX_PageWriter pages;
    QPainter &painter = pages.NewPage(QSizeF(50, 50));
    painter.fillRect(QRectF(5, 5, 10, 10), Qt::black);
    pages.SetPreviewOnly(true);
    painter.fillRect(QRectF(30, 30, 10, 10), QColor(0xC0, 0xC0, 0xC0));
    pages.SetPreviewOnly(false);
    painter.fillRect(QRectF(30, 5, 10, 10), Qt::black);
    pages.EndPage();
    const double dpi = 100;
    const auto pixel = [dpi](const QImage &image, double x, double y) {
        return image.pixel(int(x / kMmPerInch * dpi), int(y / kMmPerInch * dpi)) & RGB_MASK;
    };
    const QImage printed = pages.RenderImage(0, dpi, false);
    const QImage preview = pages.RenderImage(0, dpi, true);
    EXPECT_EQ(pixel(printed, 35, 35), qRgb(255, 255, 255) & RGB_MASK);
    EXPECT_EQ(pixel(preview, 35, 35), qRgb(0xC0, 0xC0, 0xC0) & RGB_MASK);
    for (const QImage *image : {&printed, &preview}) {
        EXPECT_EQ(pixel(*image, 10, 10), qRgb(0, 0, 0) & RGB_MASK);
        EXPECT_EQ(pixel(*image, 35, 10), qRgb(0, 0, 0) & RGB_MASK);
    }
}

// A PDF appears only complete: a cancelled run leaves no file and keeps an older one as it was.
TEST(PageWriterTest, CancelledPdfLeavesNoPartialFile)
{
    TKX_PageWriter pages;
    for (int i = 0; i < 4; ++i)
        pages.NewPage(QSizeF(210, 297)).drawLine(QPointF(10, 10), QPointF(100, 100));
    pages.EndPage();
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("neu.pdf"));
    const QString older = dir.filePath(QStringLiteral("alt.pdf"));
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    int asked = 0;
    const auto cancelAtThird = [&asked](int done, int total) {
        EXPECT_EQ(done, asked);
        EXPECT_EQ(total, 4);
        ++asked;
        return done < 2;
    };
    EXPECT_EQ(WritePagesToPdf(pages, fresh, QStringLiteral("t"), 0, 3, cancelAtThird).Result,
              TKX_OutputResult::Cancelled);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(QFile::exists(fresh));
    asked = 0;
    EXPECT_EQ(WritePagesToPdf(pages, older, QStringLiteral("t"), 0, 3, cancelAtThird).Result,
              TKX_OutputResult::Cancelled);
    QFile kept(older);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("older"));
    kept.close();

    const TKX_OutputOutcome done = WritePagesToPdf(pages, fresh, QStringLiteral("t"), 1, 2);
    EXPECT_EQ(done.Result, TKX_OutputResult::Done);
    QFile written(fresh);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray pdf = written.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 2);

    const TKX_OutputOutcome failed =
        WritePagesToPdf(pages, dir.filePath(QStringLiteral("fehlt/x.pdf")), QStringLiteral("t"), 0, 3);
    EXPECT_EQ(failed.Result, TKX_OutputResult::Failed);
    EXPECT_FALSE(failed.Error.isEmpty());
}

} // namespace

namespace {

// Recorded pages also go to PDF files and printers, which cannot blend: the recording painter
// must not offer blending, so that drawing code takes a way every output can draw.
TEST(PageWriterTest, RecordingOffersOnlyWhatEveryOutputDraws)
{
    TKX_PageWriter pages;
    QPainter &painter = pages.NewPage(QSizeF(20, 20));
    ASSERT_NE(painter.paintEngine(), nullptr);
    EXPECT_FALSE(painter.paintEngine()->hasFeature(QPaintEngine::BlendModes));
    EXPECT_TRUE(painter.paintEngine()->hasFeature(QPaintEngine::ConstantOpacity));
    EXPECT_TRUE(painter.paintEngine()->hasFeature(QPaintEngine::AlphaBlend));
}

} // namespace

namespace {

// Pending pages are counted at once, recorded in order when first wanted, and placeholders
// count them; a source that fails gives up the rest, and a PDF never holds a blank page for it.
TEST(PageWriterTest, PendingPagesAreRecordedInOrderWhenFirstWanted)
{
    TKX_PageWriter pages;
    pages.NewPage(QSizeF(40, 20)).fillRect(QRectF(1, 1, 5, 5), Qt::black);
    pages.EndPage();
    std::vector<int> recorded;
    int failAt = -1;
    pages.SetPendingPages(4, QSizeF(40, 20), [&recorded, &failAt](TKX_PageWriter &writer) {
        const int number = writer.RecordedPageCount() + 1;
        if (number == failAt)
            return false;
        recorded.push_back(number);
        QPainter &painter = writer.NewPage(QSizeF(40, 20));
        // Each page marks its number by a square at its own place.
        painter.fillRect(QRectF(number * 6 - 5, 1, 5, 5), Qt::black);
        return true;
    });
    EXPECT_EQ(pages.PageCount(), 5);
    EXPECT_EQ(pages.RecordedPageCount(), 1);
    EXPECT_EQ(pages.PageSize(4), QSizeF(40, 20));
    EXPECT_EQ(pages.PageMemory(3), 0);

    // Rendering page 3 records pages 2 and 3, in order, and nothing beyond.
    const double dpi = 254; // 10 pixels a millimetre
    const QImage third = pages.RenderImage(2, dpi);
    EXPECT_EQ(recorded, (std::vector<int>{2, 3}));
    EXPECT_EQ(pages.RecordedPageCount(), 3);
    EXPECT_EQ(pages.PendingPageCount(), 2);
    EXPECT_EQ(qGray(third.pixel(160, 30)), 0);   // the square of page 3 (13 to 18 mm)
    EXPECT_EQ(qGray(third.pixel(100, 30)), 255); // not that of page 2
    EXPECT_GT(pages.PageMemory(2), 0);

    EXPECT_TRUE(pages.RecordPendingPage());
    EXPECT_EQ(recorded.back(), 4);

    // The last page's source fails: the page is given up and a PDF of it is refused.
    failAt = 5;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("seiten.pdf"));
    const TKX_OutputOutcome outcome = WritePagesToPdf(pages, pdf, QStringLiteral("t"), 0, 4);
    EXPECT_EQ(outcome.Result, TKX_OutputResult::Failed);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(pages.PageCount(), 4);
    EXPECT_EQ(pages.PendingPageCount(), 0);
    EXPECT_FALSE(pages.RecordPendingPage());
    EXPECT_EQ(WritePagesToPdf(pages, pdf, QStringLiteral("t"), 0, 3).Result, TKX_OutputResult::Done);

    // Dropped pages are no longer counted and never asked for.
    TKX_PageWriter dropped;
    bool asked = false;
    dropped.SetPendingPages(3, QSizeF(40, 20), [&asked](TKX_PageWriter &) { return asked = true; });
    EXPECT_EQ(dropped.PageCount(), 3);
    dropped.DropPendingPages();
    EXPECT_EQ(dropped.PageCount(), 0);
    EXPECT_TRUE(dropped.RenderImage(0, 50).isNull());
    EXPECT_FALSE(asked);
}

} // namespace
