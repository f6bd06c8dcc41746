#include "annotation_fixture.h"

#include "foundation/color_shading.h"
#include "foundation/color_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

// The build folder the tests run in (the one that holds CMakeCache.txt), empty when not found.
QString BuildFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 5; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return dir.absolutePath();
        if (!dir.cdUp())
            break;
    }
    return {};
}

class AnnotationPictureTest : public AnnotationFixture
{
};

// Writes a picture of a chart area with annotations for a person to look at: a hatched
// background shape behind the bars over rows 2-6, a bar in row 4 seen through a red shape in
// front of it (rows 4-5), and an info box with a subject line and text in row 1 whose dotted
// leader line points at the bar with an arrow head.
TEST_F(AnnotationPictureTest, AChartAreaWithShapesALabelAndItsLeaderLine)
{
    QImage image(360, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    TKX_Shape *background =
        Shapes().AddShape(QStringLiteral("Baufeld"), 2, 6, Day(3, 2), Day(3, 20), true, bsFDiagonal, clSilver);
    background->SetOrderOfPaint(gBehind);
    TKX_Shape *front =
        Shapes().AddShape(QStringLiteral("Sperre"), 4, 5, Day(3, 12), Day(3, 16), true, bsSolid, clRed);
    front->SetShowCaption(true);
    TKX_BarNode *bar = NewBar(Day(3, 11), 5);
    bar->Row = 4;
    const TKX_CalendarRow *row = Layer().GetRow(4);
    const int left = m_document.DayList()->DateToPixel(false, bar->StartDate);
    const int right = m_document.DayList()->DateToPixel(true, bar->EndDate);
    bar->Geometry.BarRect = QRect(left, row->TopOffset + 6, right - left, 10);
    TKX_Label *label = NewLabel(Day(3, 22), 1, 110, 50);
    label->SetSubject(QStringLiteral("Abnahme"));
    label->SetCaption(QStringLiteral("Beton C25/30\r\nnach Freigabe"));
    label->UpdateGeometry();
    Links().AddLink(label, bar, 0, clBlue, 0, 0, 0);
    {
        QPainter painter(&image);
        background->Paint(painter);
        painter.fillRect(bar->Geometry.BarRect, QColor(0, 0, 160)); // the bar, as the chart draws it
        front->Paint(painter);
        label->Paint(painter);
        label->PaintLinks(painter);
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("annotations.png"));
    ASSERT_TRUE(image.save(file));
    if (const QString build = BuildFolder(); !build.isEmpty()) {
        QDir(build).mkpath(QStringLiteral("screens"));
        image.save(QDir(build).filePath(QStringLiteral("screens/annotations.png")));
    }
    const QImage reread(file);
    EXPECT_EQ(reread.size(), image.size());
    // The bar shows through the shape in front, tinted; the box has its black edge.
    const QRect barRect = bar->Geometry.BarRect;
    const int frontLeft = m_document.DayList()->DateToPixel(false, Day(3, 12));
    const QRgb tinted = reread.pixel(frontLeft + 2, barRect.top() + 2);
    EXPECT_EQ(qRed(tinted), 0);
    EXPECT_EQ(qGreen(tinted), 0);
    const int lightBlue = qBlue(TColorToQColor(LightenColor(clRed, 90)).rgb());
    EXPECT_NEAR(qBlue(tinted), 160 * lightBlue / 255, 1); // multiplied by the lightened red
    EXPECT_EQ(reread.pixel(label->Box.Left - 1, label->Box.Top + 5), qRgb(0, 0, 0));
}

} // namespace
