/*
 * Writes Windows and enhanced metafiles record by record with the two test writers, reads them
 * with TKX_Metafile and plays them into an image whose pixels are then checked. Render joins
 * reading and playing for most tests, while Near, NothingOutside and CountNear judge the image.
 * The shape cases run singly against expected colours and again joined into larger files. Damaged
 * files must be refused by Read; files of sound structure but absurd numbers must be read and then
 * draw nothing outside the target. The writers' results are also compared byte for byte with the
 * stored fuzz corpus, so a change to a fixture here changes that corpus too.
 */
#include "platform/metafile.h"
#include "platform/metafile_canvas.h"

#include "common/metafile_writer.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using test_metafile::EmfWriter;
using test_metafile::WmfWriter;

namespace
{

const QColor kRed(220, 20, 20);
const QColor kBlue(20, 40, 200);
const QColor kGreen(20, 160, 40);
const QColor kYellow(240, 220, 0);
// Lies in Render's 240 x 140 image with a margin of 20 pixels on each side, in which stray drawing
// shows up.
const QRectF kTarget(20, 20, 200, 100);

// A 1000 x 500 logo in thousandths of an inch: a red square on the left, a blue ellipse on the
// right, both without outline.
WmfWriter WmfLogo()
{
    // 1000 units at 1000 to the inch make the picture one inch wide and half an inch high, the
    // source of the sizes checked later.
    WmfWriter wmf(QRect(0, 0, 1000, 500), 1000);
    wmf.SetWindowOrg({0, 0});
    wmf.SetWindowExt({1000, 500});
    const int pen = wmf.CreatePen(Qt::black, 0, 5);
    wmf.SelectObject(pen);
    // This writer picks the slot itself and returns it. Creating an object does not select it, so
    // SelectObject must follow before the shape is drawn.
    const int red = wmf.CreateBrush(kRed);
    wmf.SelectObject(red);
    wmf.Rectangle(QRect(0, 0, 500, 500));
    const int blue = wmf.CreateBrush(kBlue);
    wmf.SelectObject(blue);
    wmf.Ellipse(QRect(500, 0, 500, 500));
    return wmf;
}

// A 50 x 25 mm logo on a reference device of 4 pixels per millimetre, drawn in a window of
// 100 x 50 units: a green square on the left, a yellow bitmap on the right.
EmfWriter EmfLogo()
{
    // The frame is given in hundredths of a millimetre: 5000 x 2500 is 50 x 25 mm.
    EmfWriter emf(QRect(0, 0, 5000, 2500));
    emf.SetMapMode(8);
    emf.SetWindowExt({100, 50});
    // 50 mm at 4 pixels per millimetre are 200 device pixels. Spread over the window's 100 units
    // this gives two pixels per unit, so the 100 x 50 window fills the frame exactly.
    emf.SetViewportExt({200, 100});
    // Handles in an enhanced metafile are chosen by the caller, unlike the slots that the Windows
    // writer returns.
    emf.CreatePen(1, Qt::black, 0, 5);
    emf.SelectObject(1);
    emf.CreateBrush(2, kGreen);
    emf.SelectObject(2);
    emf.Rectangle(QRect(0, 0, 50, 50));
    // Only 2 x 2 pixels, stretched to 50 x 50 units, so that the right half also tests the scaling
    // of bitmaps.
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.fill(kYellow);
    emf.StretchDIBits(QRect(50, 0, 50, 50), bitmap);
    return emf;
}

// Reads the bytes into a fresh metafile and plays them on a white sheet. A refused file fails the
// calling test here, but the image is returned all the same, so the colour checks after it still
// run. The painter is ended before the image is handed out.
QImage Render(const QByteArray &bytes, const QRectF &target = kTarget)
{
    TKX_Metafile metafile;
    EXPECT_EQ(metafile.Read(bytes), TKX_Metafile::mrRead);
    QImage image(240, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(painter, target);
    painter.end();
    return image;
}

// Allows a difference of up to 7 in each colour channel, which absorbs blending and rounding. The
// colours used in this file lie much further apart than that.
bool Near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

// True when every pixel outside the target is still white.
bool NothingOutside(const QImage &image, const QRectF &target = kTarget)
{
    // The centre of the pixel decides: column 19 has its centre at 19.5 and is outside, column 20
    // at 20.5 is inside, and at the right 219.5 is inside and 220.5 outside. White is compared
    // exactly here, without the tolerance of Near, so even a faint edge counts.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!target.contains(QPointF(x + 0.5, y + 0.5)) && image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Counts over the whole image, inside and outside the target alike.
int CountNear(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Near(image.pixelColor(x, y), color);
    return count;
}

TEST(Metafile, AWindowsLogoFillsItsTarget)
{
    const QByteArray bytes = WmfLogo().Bytes();
    TKX_Metafile metafile;
    ASSERT_EQ(metafile.Read(bytes), TKX_Metafile::mrRead);
    EXPECT_EQ(metafile.GetFormat(), TKX_Metafile::mfWindows);
    EXPECT_EQ(metafile.Box(), (TKX_PlacementBox{0, 0, 1000, 500, 1000}));
    EXPECT_DOUBLE_EQ(metafile.SizeMM().width(), 25.4);
    EXPECT_DOUBLE_EQ(metafile.SizeMM().height(), 12.7);
    // One inch by half an inch at 96 pixels per inch.
    EXPECT_EQ(metafile.PixelSize(), QSize(96, 48));

    const QImage image = Render(bytes);
    // The 1000 units fall on 200 pixels, so the square covers columns 20 to 120 and the ellipse
    // 120 to 220, with its centre at 170,70. The two red points lie near opposite corners of the
    // square, which shows that it is neither shifted nor too small.
    EXPECT_TRUE(Near(image.pixelColor(25, 25), kRed));
    EXPECT_TRUE(Near(image.pixelColor(115, 115), kRed));
    EXPECT_TRUE(Near(image.pixelColor(170, 70), kBlue));
    // The ellipse's corner and everything beyond the target stay white.
    EXPECT_TRUE(Near(image.pixelColor(125, 25), Qt::white));
    EXPECT_TRUE(Near(image.pixelColor(215, 25), Qt::white));
    EXPECT_TRUE(NothingOutside(image));
}

TEST(Metafile, AWindowsMetafileWithoutPlacementHeaderTakesItsWindow)
{
    // Drops the 22 bytes of the placement header. The box then comes from the window records, and
    // 96 units per inch stand in for the resolution that the header would have given.
    const QByteArray bytes = WmfLogo().Bytes().mid(22);
    TKX_Metafile metafile;
    ASSERT_EQ(metafile.Read(bytes), TKX_Metafile::mrRead);
    EXPECT_EQ(metafile.Box(), (TKX_PlacementBox{0, 0, 1000, 500, 96}));
    const QImage image = Render(bytes);
    EXPECT_TRUE(Near(image.pixelColor(70, 70), kRed));
    EXPECT_TRUE(Near(image.pixelColor(170, 70), kBlue));
}

TEST(Metafile, AnEnhancedLogoFillsItsTarget)
{
    const QByteArray bytes = EmfLogo().Bytes();
    TKX_Metafile metafile;
    ASSERT_EQ(metafile.Read(bytes), TKX_Metafile::mrRead);
    EXPECT_EQ(metafile.GetFormat(), TKX_Metafile::mfEnhanced);
    EXPECT_EQ(metafile.Box(), (TKX_PlacementBox{0, 0, 5000, 2500, 2540}));
    EXPECT_DOUBLE_EQ(metafile.SizeMM().width(), 50);
    // 50 mm / 25.4 * 96 is 188.98, rounded to 189; 25 mm gives 94.49, rounded to 94.
    EXPECT_EQ(metafile.PixelSize(), QSize(189, 94));

    const QImage image = Render(bytes);
    EXPECT_TRUE(Near(image.pixelColor(25, 25), kGreen));
    EXPECT_TRUE(Near(image.pixelColor(115, 115), kGreen));
    EXPECT_TRUE(Near(image.pixelColor(125, 25), kYellow));
    EXPECT_TRUE(Near(image.pixelColor(215, 115), kYellow));
    EXPECT_TRUE(NothingOutside(image));
}

TEST(Metafile, FixedMapModesRunUpwards)
{
    // Tenths of a millimetre with y upwards: the window's origin at the frame's bottom left.
    EmfWriter emf(QRect(0, 0, 5000, 2500));
    emf.SetMapMode(2);
    // Device coordinates run downwards, so y = 100 is the bottom edge of the frame (25 mm times 4
    // pixels). Without this origin the rectangle would rise out of the top of the picture.
    emf.SetViewportOrg({0, 100}); // 25 mm down on 4 pixels per millimetre
    emf.CreatePen(1, Qt::black, 0, 5);
    emf.SelectObject(1);
    emf.CreateBrush(2, kBlue);
    emf.SelectObject(2);
    emf.Rectangle(QRect(0, 0, 250, 125)); // the lower left quarter
    const QImage image = Render(emf.Bytes());
    // 25 x 12.5 mm at four target pixels per millimetre cover columns 20 to 120 and rows 70 to
    // 120. The other two points lie above this quarter and to the right of it.
    EXPECT_TRUE(Near(image.pixelColor(60, 100), kBlue));
    EXPECT_TRUE(Near(image.pixelColor(60, 40), Qt::white));
    EXPECT_TRUE(Near(image.pixelColor(160, 100), Qt::white));
}

TEST(Metafile, SavedStatesAndFreedSlotsAreKeptApart)
{
    WmfWriter wmf(QRect(0, 0, 100, 100), 100);
    wmf.SetWindowExt({100, 100});
    const int pen = wmf.CreatePen(Qt::black, 0, 5);
    wmf.SelectObject(pen);
    const int red = wmf.CreateBrush(kRed);
    wmf.SelectObject(red);
    // The saved state remembers which objects are selected, not the table of objects: after
    // RestoreDC the red brush is in use again, while the blue one keeps its slot.
    wmf.SaveDC();
    const int blue = wmf.CreateBrush(kBlue);
    wmf.SelectObject(blue);
    wmf.RestoreDC(-1);
    wmf.Rectangle(QRect(0, 0, 50, 100)); // red again
    wmf.DeleteObject(pen);
    const int green = wmf.CreateBrush(kGreen); // takes the pen's freed slot
    // Checks the writer itself: if the slot were not reused, the rest of the test would no longer
    // show that a brush can take over the slot of a deleted pen.
    ASSERT_EQ(green, pen);
    wmf.SelectObject(green);
    const int line = wmf.CreatePen(kBlue, 4);
    wmf.SelectObject(line);
    wmf.Rectangle(QRect(50, 0, 50, 100));

    // A target of 100 x 100 makes one unit one pixel, so the rectangles cover columns 20 to 70 and
    // 70 to 120. The outline is 4 wide around the edge at 120 and therefore reaches column 118.
    const QImage image = Render(wmf.Bytes(), QRectF(20, 20, 100, 100));
    EXPECT_TRUE(Near(image.pixelColor(45, 70), kRed));
    EXPECT_TRUE(Near(image.pixelColor(95, 70), kGreen));
    EXPECT_TRUE(Near(image.pixelColor(118, 70), kBlue)); // the outline of the second rectangle
}

// Red lines at the top and bottom, blue letters between them.
EmfWriter EmfLinesAndText()
{
    // No map mode is set, so the units are device pixels: 200 x 100 for this frame, one to one
    // with the target. The line at y = 90 is thus found in row 110 and the one at 5 in row 25.
    EmfWriter emf(QRect(0, 0, 5000, 2500));
    emf.CreatePen(1, kRed, 3);
    emf.SelectObject(1);
    emf.MoveTo({0, 90});
    emf.LineTo({200, 90});
    emf.Polyline16({{0, 5}, {200, 5}});
    // A negative height asks for the height of the characters without the extra space of the line.
    emf.CreateFont(2, -40, QStringLiteral("DejaVu Sans"));
    emf.SelectObject(2);
    // Transparent background: the text must not paint a box behind its letters.
    emf.SetBkMode(1);
    emf.SetTextColor(kBlue);
    emf.TextOutW({10, 20}, QStringLiteral("HHHH"));
    return emf;
}

TEST(Metafile, LinesAndTextUseTheirColours)
{
    const QImage image = Render(EmfLinesAndText().Bytes());
    EXPECT_TRUE(Near(image.pixelColor(120, 110), kRed));
    EXPECT_TRUE(Near(image.pixelColor(120, 25), kRed));
    // The letters lie below and right of their reference point, within the font's height.
    int inside = 0;
    // The reference point 10,20 lies at 30,40 in the image, and the font height of 40 ends at row
    // 80.
    for (int y = 40; y < 80; ++y)
        for (int x = 30; x < 220; ++x)
            inside += Near(image.pixelColor(x, y), kBlue);
    EXPECT_GT(inside, 50);
    // Equal counts mean that no blue pixel lies anywhere else, so the letters neither start too
    // high nor reach too far down or left.
    EXPECT_EQ(CountNear(image, kBlue), inside);
}

TEST(Metafile, PlayingKeepsThePaintersState)
{
    QImage image(240, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Play has to work on top of a transform that is already set: 15,13 moved by 5,7 is 20,20, the
    // place of the usual target, so the last check can look for green at the same pixel as the
    // other tests.
    painter.translate(5, 7);
    painter.setPen(QPen(Qt::magenta, 3));
    painter.setBrush(Qt::cyan);
    TKX_Metafile metafile;
    ASSERT_EQ(metafile.Read(EmfLogo().Bytes()), TKX_Metafile::mrRead);
    metafile.Play(painter, QRectF(15, 13, 200, 100));
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(5, 7));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::cyan));
    // Playing has to confine its drawing to the target, so a clip left behind would spoil whatever
    // the caller paints next.
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_TRUE(Near(image.pixelColor(25, 25), kGreen));
}

// Arcs, pies, chords, paths, regions and clipping, one fixture each, on a sheet whose logical
// units fill the target: the colour at logical points tells what was drawn where.
struct ShapeCase {
    const char *name;
    std::function<void(EmfWriter &)> emf;
    // Left null where the case is tested in the enhanced format only; callers must test it before
    // calling.
    std::function<void(WmfWriter &)> wmf;
    // Shared by both formats: the Windows sheet has units ten times finer, but its points land on
    // the same pixels.
    std::vector<std::pair<QPointF, QColor>> expected; // in the sheet's logical units (0..100 x 0..50)
};

// The circle has its centre at 25,25 and a radius of 25. For arcs, the two points after the
// rectangle give only directions from the centre: 50,25 is three o'clock and 25,0 is twelve. Drawn
// anticlockwise this is the upper right quarter, so 35,15 is red and the other three quarters stay
// white. The rectangles for the Windows format are the same ones times ten.
std::vector<ShapeCase> ShapeCases()
{
    const QColor white(Qt::white);
    const QRect circle(0, 0, 50, 50);
    const QRect wmfCircle(0, 0, 500, 500);
    const QRect all(0, 0, 100, 50);
    const QRect wmfAll(0, 0, 1000, 500);
    const QRect right(50, 0, 50, 50);
    const QRect wmfRight(500, 0, 500, 500);
    return {
        {"pie anticlockwise from three to twelve o'clock",
         [=](EmfWriter &m) { m.Pie(circle, {50, 25}, {25, 0}); },
         [=](WmfWriter &m) { m.Pie(wmfCircle, {500, 250}, {250, 0}); },
         {{{35, 15}, kRed}, {{15, 15}, white}, {{35, 35}, white}, {{15, 35}, white}}},
        {"pie clockwise",
         [=](EmfWriter &m) {
             // The same two points drawn the other way round give the remaining three quarters, so
             // the expected colours are those of the previous case reversed.
             m.SetArcDirection(2);
             m.Pie(circle, {50, 25}, {25, 0});
         },
         nullptr,
         {{{35, 15}, white}, {{15, 15}, kRed}, {{35, 35}, kRed}, {{15, 35}, kRed}}},
        {"chord of the upper half",
         [=](EmfWriter &m) { m.Chord(circle, {50, 25}, {0, 25}); },
         [=](WmfWriter &m) { m.Chord(wmfCircle, {500, 250}, {0, 250}); },
         {{{25, 12}, kRed}, {{25, 38}, white}}},
        {"arc stroked, not filled",
         [=](EmfWriter &m) {
             m.CreatePen(2, kBlue, 4);
             m.SelectObject(2);
             m.Arc(circle, {50, 25}, {25, 0});
         },
         [=](WmfWriter &m) {
             // 40 is the same line width as the 4 above in units ten times finer. The point
             // 42.7,7.3 is the middle of the arc: 25 + 25 * cos 45° = 42.7 and 25 - 17.7 = 7.3.
             // The point opposite stays white because only a quarter is drawn, and 35,15 because
             // an arc has no filling.
             m.SelectObject(m.CreatePen(kBlue, 40));
             m.Arc(wmfCircle, {500, 250}, {250, 0});
         },
         {{{42.7, 7.3}, kBlue}, {{7.3, 42.7}, white}, {{35, 15}, white}}},
        {"path filled",
         [=](EmfWriter &m) {
             // Between BeginPath and EndPath the lines are only collected; FillPath then fills the
             // triangle with the selected brush. 62,38 is inside the triangle's bounding box but
             // outside the triangle itself.
             m.BeginPath();
             m.MoveTo({60, 10});
             m.LineTo({90, 10});
             m.LineTo({75, 40});
             m.CloseFigure();
             m.EndPath();
             m.FillPath();
         },
         nullptr,
         {{{75, 20}, kRed}, {{62, 38}, white}, {{20, 20}, white}}},
        {"path of a line and an arc",
         [=](EmfWriter &m) {
             m.BeginPath();
             m.MoveTo({25, 25});
             // ArcTo first draws a line from the current point to the start of the arc. From the
             // centre that makes one radius, and closing the figure makes the other, so the result
             // is the pie of the first case.
             m.ArcTo(circle, {50, 25}, {25, 0});
             m.CloseFigure();
             m.EndPath();
             m.StrokeAndFillPath();
         },
         nullptr,
         {{{35, 15}, kRed}, {{15, 15}, white}, {{35, 35}, white}}},
        {"path drawn nothing before it is filled",
         [=](EmfWriter &m) {
             m.BeginPath();
             // The rectangle goes into the path instead of onto the sheet, and as nothing fills
             // the path, the sheet stays white.
             m.Rectangle(all);
             m.EndPath();
         },
         nullptr,
         {{{25, 25}, white}, {{75, 25}, white}}},
        {"clip rectangle",
         [=](EmfWriter &m) {
             m.IntersectClipRect(circle);
             m.Rectangle(all);
         },
         [=](WmfWriter &m) {
             m.IntersectClipRect(wmfCircle);
             m.Rectangle(wmfAll);
         },
         {{{25, 25}, kRed}, {{75, 25}, white}}},
        {"excluded rectangle",
         [=](EmfWriter &m) {
             m.ExcludeClipRect(circle);
             m.Rectangle(all);
         },
         [=](WmfWriter &m) {
             m.ExcludeClipRect(wmfCircle);
             m.Rectangle(wmfAll);
         },
         {{{25, 25}, white}, {{75, 25}, kRed}}},
        {"clip rectangle moved",
         [=](EmfWriter &m) {
             m.IntersectClipRect(circle);
             // Moves the clip by 50 units, from the left half to the right, but not the rectangle
             // that is drawn after it.
             m.OffsetClipRgn({50, 0});
             m.Rectangle(all);
         },
         nullptr,
         {{{25, 25}, white}, {{75, 25}, kRed}}},
        {"clip rectangle forgotten with its saved state",
         [=](EmfWriter &m) {
             m.SaveDC();
             // The clip belongs to the saved state, so RestoreDC takes it back and the rectangle
             // fills both halves.
             m.IntersectClipRect(circle);
             m.RestoreDC(-1);
             m.Rectangle(all);
         },
         nullptr,
         {{{25, 25}, kRed}, {{75, 25}, kRed}}},
        {"clip path of an ellipse",
         [=](EmfWriter &m) {
             m.BeginPath();
             m.Ellipse(circle);
             m.EndPath();
             // 2,2 lies within the ellipse's bounding box but outside the ellipse, so it tells a
             // real path from a clip to the bounding rectangle.
             m.SelectClipPath(5);
             m.Rectangle(all);
         },
         nullptr,
         {{{25, 25}, kRed}, {{2, 2}, white}, {{75, 25}, white}}},
        {"clip region",
         [=](EmfWriter &m) {
             m.ExtSelectClipRgn({QRect(100, 0, 100, 100)}, 5); // device pixels of the right half
             m.Rectangle(all);
         },
         [=](WmfWriter &m) {
             // A region is an object with a slot here and is given in logical units, in contrast
             // to the device pixels of the enhanced record above.
             m.SelectClipRegion(m.CreateRegion({wmfRight}));
             m.Rectangle(wmfAll);
         },
         {{{25, 25}, white}, {{75, 25}, kRed}}},
        {"clip region given up",
         [=](EmfWriter &m) {
             m.ExtSelectClipRgn({QRect(100, 0, 100, 100)}, 5);
             // Copying an empty region removes the clip altogether; taken literally it would let
             // nothing be drawn.
             m.ExtSelectClipRgn({}, 5);
             m.Rectangle(all);
         },
         nullptr,
         {{{25, 25}, kRed}, {{75, 25}, kRed}}},
        {"region filled",
         [=](EmfWriter &m) {
             m.CreateBrush(3, kGreen);
             // The brush is named by its handle and never selected, so green shows that the
             // selected red one is not used.
             m.FillRgn({right}, 3);
         },
         [=](WmfWriter &m) {
             const int green = m.CreateBrush(kGreen);
             m.FillRegion(m.CreateRegion({wmfRight}), green);
         },
         {{{25, 25}, white}, {{75, 25}, kGreen}}},
    };
}

// Logical units 0..100 x 0..50 over the target, two pixels each; red brush, no pen.
EmfWriter EmfSheet()
{
    EmfWriter emf(QRect(0, 0, 5000, 2500));
    emf.SetMapMode(8);
    emf.SetWindowExt({100, 50});
    emf.SetViewportExt({200, 100});
    // The high bit marks a stock object, which needs no creation and takes no handle. Handle 1
    // goes to the brush, so the shape cases create their own objects from 2 upwards.
    emf.SelectObject(0x80000008);
    emf.CreateBrush(1, kRed);
    emf.SelectObject(1);
    return emf;
}

// The same in a Windows metafile of units ten times as small.
WmfWriter WmfSheet()
{
    WmfWriter wmf(QRect(0, 0, 1000, 500), 1000);
    wmf.SetWindowOrg({0, 0});
    wmf.SetWindowExt({1000, 500});
    wmf.SelectObject(wmf.CreatePen(Qt::black, 0, 5));
    wmf.SelectObject(wmf.CreateBrush(kRed));
    return wmf;
}

// Every shape case one after the other, each in a saved state of its own (the fuzz seeds).
EmfWriter EmfShapes()
{
    // The cases share one table of objects, which SaveDC does not cover, so a handle created in
    // one case is still taken in the next. Clip, arc direction and selection are undone by
    // RestoreDC(-1), the state saved last. A case that saves a state itself must therefore also
    // restore it.
    EmfWriter emf = EmfSheet();
    for (const ShapeCase &c : ShapeCases()) {
        emf.SaveDC();
        c.emf(emf);
        emf.RestoreDC(-1);
    }
    return emf;
}

WmfWriter WmfShapes()
{
    WmfWriter wmf = WmfSheet();
    for (const ShapeCase &c : ShapeCases()) {
        if (!c.wmf)
            continue;
        wmf.SaveDC();
        c.wmf(wmf);
        wmf.RestoreDC(-1);
    }
    return wmf;
}

TEST(Metafile, ArcsPathsRegionsAndClippingDrawWhereTheyBelong)
{
    for (const ShapeCase &c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        const auto check = [&c](const QByteArray &bytes, const char *format) {
            const QImage image = Render(bytes);
            for (const auto &[point, colour] : c.expected) {
                // Two pixels per unit from the target's corner: 35,15 is looked up at 90,50.
                const QColor found = image.pixelColor((kTarget.topLeft() + point * 2).toPoint());
                EXPECT_TRUE(Near(found, colour))
                    << format << " at " << point.x() << "," << point.y() << ": " << found.name().toStdString();
            }
            EXPECT_TRUE(NothingOutside(image)) << format;
        };
        // A fresh sheet for each case, so that a failure points to that case alone and not to
        // something left over from the one before.
        EmfWriter emf = EmfSheet();
        c.emf(emf);
        check(emf.Bytes(), "emf");
        if (c.wmf) {
            WmfWriter wmf = WmfSheet();
            c.wmf(wmf);
            check(wmf.Bytes(), "wmf");
        }
    }
}

struct BrokenFile {
    const char *name;
    QByteArray bytes;
    TKX_Metafile::ReadResult result;
};

// Takes the bytes by value, so the sound file of the caller stays as it is. Overwrites four bytes
// in little-endian order; offset + 4 must not exceed the size.
QByteArray Patched(QByteArray bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
    return bytes;
}

std::vector<BrokenFile> BrokenFiles()
{
    const QByteArray wmf = WmfLogo().Bytes();
    const QByteArray emf = EmfLogo().Bytes();
    // The placement header of 22 bytes and the standard header of 18 come first. A record begins
    // with its size as a 32-bit number, so patching this offset falsifies the size of the first
    // record.
    const int firstWmfRecord = 22 + 18;
    // The end record has 6 bytes in a Windows metafile and 20 in an enhanced one, which is what
    // the two shorter cuts remove. The empty box copies the left edge (bytes 6 and 7) over the
    // right edge (10 and 11), giving a width of 0. The enhanced header has 88 bytes, so 88 + 4 is
    // the size of the first record after it; 13 is no multiple of four. The frame's left, right
    // and bottom edges are at 24, 32 and 36.
    return {
        {"wmf cut short", wmf.left(wmf.size() - 10), TKX_Metafile::mrDamaged},
        {"wmf without end record", wmf.left(wmf.size() - 6), TKX_Metafile::mrDamaged},
        {"wmf record of size 0", Patched(wmf, firstWmfRecord, 0), TKX_Metafile::mrDamaged},
        {"wmf record beyond the end", Patched(wmf, firstWmfRecord, 0x7FFFFFFF), TKX_Metafile::mrDamaged},
        {"wmf empty box", wmf.left(10) + wmf.mid(6, 2) + wmf.mid(12), TKX_Metafile::mrDamaged},
        {"wmf placement header only", wmf.left(22), TKX_Metafile::mrDamaged},
        {"wmf header garbage", wmf.left(22) + QByteArray(40, 'x'), TKX_Metafile::mrDamaged},
        {"emf cut short", emf.left(emf.size() - 30), TKX_Metafile::mrDamaged},
        {"emf without end record", emf.left(emf.size() - 20), TKX_Metafile::mrDamaged},
        {"emf odd record size", Patched(emf, 88 + 4, 13), TKX_Metafile::mrDamaged},
        {"emf record beyond the end", Patched(emf, 88 + 4, 0xFFFFFFF0), TKX_Metafile::mrDamaged},
        {"emf empty frame", Patched(emf, 32, 0), TKX_Metafile::mrDamaged},
        {"emf header type", Patched(emf, 0, 2), TKX_Metafile::mrDamaged},
        // Frames whose sides do not fit 32 bits, or are larger than any picture (200 m).
        {"emf frame from the lowest number", Patched(emf, 24, 0x80000000), TKX_Metafile::mrDamaged},
        {"emf frame to the lowest number", Patched(emf, 36, 0x80000000), TKX_Metafile::mrDamaged},
        {"emf frame of 200 metres", Patched(emf, 32, 20000000), TKX_Metafile::mrDamaged},
        {"png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\0'), TKX_Metafile::mrNotAMetafile},
        {"empty", QByteArray(), TKX_Metafile::mrNotAMetafile},
    };
}

TEST(Metafile, BrokenFilesAreRefusedWhole)
{
    for (const BrokenFile &file : BrokenFiles()) {
        SCOPED_TRACE(file.name);
        TKX_Metafile metafile;
        // A sound file is read first, so the checks below also show that a refused one clears the
        // old picture instead of leaving it in place.
        ASSERT_EQ(metafile.Read(WmfLogo().Bytes()), TKX_Metafile::mrRead);
        EXPECT_EQ(metafile.Read(file.bytes), file.result);
        EXPECT_TRUE(metafile.IsNull());
        EXPECT_EQ(metafile.GetFormat(), TKX_Metafile::mfNone);
    }
}

// Mappings that cannot draw, sizes beyond any page, states and objects that are not there.
EmfWriter EmfHostile()
{
    EmfWriter emf(QRect(0, 0, 5000, 2500));
    emf.SetMapMode(8);
    emf.SetWindowExt({0, 0}); // no mapping at all
    emf.Rectangle(QRect(0, 0, 10, 10));
    emf.SetWindowExt({1, 1});
    // Close to the largest signed 32-bit number, about 2147 million, and applied to a window of
    // one unit, so products with it leave the 32-bit range at once.
    emf.SetViewportExt({2000000000, 2000000000});
    emf.CreatePen(1, kRed, 2000000000);
    emf.SelectObject(1);
    emf.Ellipse(QRect(-1000000, -1000000, 2000000, 2000000));
    emf.CreateFont(2, 2000000000, QStringLiteral("DejaVu Sans"));
    emf.SelectObject(2);
    emf.TextOutW({0, 0}, QStringLiteral("X"));
    // Nothing has been saved, so neither five states back nor state number 7 exists.
    emf.RestoreDC(-5);
    emf.RestoreDC(7);
    emf.SelectObject(99);
    emf.DeleteObject(99);
    // A world transform of not-a-number and a bitmap with an impossible size.
    test_metafile::LittleEndian xform;
    // The six floats of a transform: four for scale and rotation, two for the shift.
    for (int i = 0; i < 6; ++i)
        xform.U32(0x7FC00000);
    emf.RecordBytes(35, xform.Data());
    // Filled, so that the bits are the same in every build: an image's memory is not cleared.
    QImage bitmap(1, 1, QImage::Format_RGB32);
    bitmap.fill(kRed);
    QByteArray bits = test_metafile::DibBits(bitmap);
    QByteArray info = test_metafile::DibHeader(bitmap);
    // Bytes 4 to 7 of the bitmap header hold the width. The bits that follow are still those of a
    // single pixel.
    qToLittleEndian<qint32>(0x7FFFFFFF, info.data() + 4);
    test_metafile::LittleEndian stretch;
    // Eight zeros for the bounds and for the target and source positions, then 1 x 1 as the source
    // size.
    for (int i = 0; i < 10; ++i)
        stretch.I32(i < 8 ? 0 : 1);
    // Offsets count from the start of the record: 8 bytes for type and size and 72 for the 18
    // numbers written here put the bitmap header at 80. The bits follow directly behind it.
    stretch.U32(80);
    stretch.U32(quint32(info.size()));
    stretch.U32(80 + quint32(info.size()));
    stretch.U32(quint32(bits.size()));
    stretch.U32(0);
    stretch.U32(0x00CC0020);
    stretch.I32(10);
    stretch.I32(10);
    stretch.Raw(info + bits);
    emf.RecordBytes(81, stretch.Data());
    return emf;
}

TEST(Metafile, HostileNumbersDrawNothingOutsideTheTarget)
{
    // Render also expects the file to be read: its records are well formed, so Read has no reason
    // to refuse it and the limits must hold while playing.
    const QImage image = Render(EmfHostile().Bytes());
    EXPECT_TRUE(NothingOutside(image));
}

TEST(Metafile, ABitmapMustBringItsBits)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(kYellow);
    const QByteArray info = test_metafile::DibHeader(image);
    const QByteArray bits = test_metafile::DibBits(image);
    // Starts as false, so that the true expected below can only come from the decoder.
    bool bottomUp = false;
    const QImage decoded = DecodeDib(info, bits, &bottomUp);
    ASSERT_EQ(decoded.size(), QSize(300, 200));
    EXPECT_TRUE(bottomUp);
    EXPECT_TRUE(Near(decoded.pixelColor(150, 100), kYellow));
    // The packed form has the header and the bits in one block, so the decoder must find for
    // itself where the bits begin.
    EXPECT_EQ(DecodePackedDib(info + bits).size(), QSize(300, 200));
    // A header that claims more rows than the bits hold, or a format of no bitmap.
    EXPECT_TRUE(DecodeDib(info, bits.left(bits.size() - 1)).isNull());
    EXPECT_TRUE(DecodeDib(info, bits.left(4)).isNull());
    QByteArray jpeg = info;
    // Bytes 16 to 19 of the header hold the compression. The bits are complete, so the format
    // alone must lead to the refusal.
    qToLittleEndian<quint32>(4, jpeg.data() + 16);
    EXPECT_TRUE(DecodeDib(jpeg, bits).isNull());
}

// The fuzz target's seed corpus is what these writers write; KORVINA_WRITE_CORPUS=1 writes it
// anew after a writer has changed.
TEST(Metafile, TheFuzzCorpusIsWhatTheWritersWrite)
{
    const QDir folder(QStringLiteral(KORVINA_SOURCE_DIR "/fuzz/corpus/metafile"));
    const std::vector<std::pair<QString, QByteArray>> seeds = {
        {QStringLiteral("logo.wmf"), WmfLogo().Bytes()},
        {QStringLiteral("logo-plain.wmf"), WmfLogo().Bytes().mid(22)},
        {QStringLiteral("logo.emf"), EmfLogo().Bytes()},
        {QStringLiteral("text.emf"), EmfLinesAndText().Bytes()},
        {QStringLiteral("hostile.emf"), EmfHostile().Bytes()},
        {QStringLiteral("shapes.emf"), EmfShapes().Bytes()},
        {QStringLiteral("shapes.wmf"), WmfShapes().Bytes()},
    };
    const bool write = qEnvironmentVariableIntValue("KORVINA_WRITE_CORPUS") == 1;
    if (write)
        folder.mkpath(QStringLiteral("."));
    // The comparison also runs after writing, on a file opened anew, which shows that the bytes
    // reached the disk. As it is byte for byte, the writers must give the same output on each run.
    // After an intended change to a fixture this test fails until the corpus has been written
    // again.
    for (const auto &[name, bytes] : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

} // namespace
