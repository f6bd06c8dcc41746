/*
 * Checks how loaded pictures become placed objects on an A4 landscape page, and how the sizing
 * handles around an object are found and drawn. Pictures go into the document's list first; the
 * object list then makes its objects when it gets the document and works out their places when it
 * gets a zoom. Places are held in millimetres from the page edge, while a picture stores offsets
 * from a reference margin, so the tests follow the conversion in both directions. The handle tests
 * need no document and work on a bare rectangle.
 */
#include "a4_landscape_page.h"
#include "annotation_fixture.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/graphic_object.h"
#include "document/annotations/graphic_object_list.h"
#include "document/annotations/object_sizers.h"
#include "document/annotations/page_metrics.h"

#include <QPainter>
#include <QTemporaryDir>

namespace
{

class GraphicObjectTest : public AnnotationFixture
{
protected:
    GraphicObjectTest()
    {
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        m_file = m_dir.filePath(QStringLiteral("bild.png"));
        image.save(m_file, "PNG");
    }

    // The size is one inch by two inches, 96 x 192 pixels at zoom 1. With load set to false the
    // item enters the list without an image.
    TKX_GraphicItem *AddPicture(double left, int leftRef, double top, int topRef, bool load = true)
    {
        auto picture = std::make_unique<TKX_GraphicItem>();
        picture->SetFileName(m_file);
        picture->SetLeft(left);
        picture->SetLeftRef(leftRef);
        picture->SetTop(top);
        picture->SetTopRef(topRef);
        picture->SetWidth(25.4);
        picture->SetHeight(50.8);
        if (load)
            picture->LoadPicture();
        return Annotations().Pictures().AddItem(std::move(picture));
    }

    // Builds the object list on the first call, from the pictures present at that moment, so the
    // tests add their pictures before they call it. The zoom comes after the document because the
    // places are worked out only then.
    TKX_GraphicObjectList &Objects()
    {
        if (!m_objects) {
            m_objects = std::make_unique<TKX_GraphicObjectList>(&m_page);
            m_objects->SetDocument(&m_document);
            m_objects->SetZoom(1.0);
        }
        return *m_objects;
    }

    QTemporaryDir m_dir;
    QString m_file;
    A4Landscape m_page;
    // Declared after the page it points to, so it is destroyed before it.
    std::unique_ptr<TKX_GraphicObjectList> m_objects;
};

TEST_F(GraphicObjectTest, PicturesArePlacedFromTheirReferenceMargins)
{
    // Offsets across are added to the margin: 287 - 40 = 247 from the right one, 10 + 5 = 15 from
    // the left one. Offsets down are subtracted, as positive means up: 15 + 20 = 35 from the top
    // margin, 190 - 30 = 160 from the bottom one.
    AddPicture(-40, 1, -20, 0);
    AddPicture(5, 0, 30, 1);
    ASSERT_EQ(Objects().Count(), 2);
    const TKX_BaseGraphicObject *right = Objects().GetObject(0);
    EXPECT_EQ(right->Left(), 247);
    EXPECT_EQ(right->Top(), 35);
    const TKX_BaseGraphicObject *bottom = Objects().GetObject(1);
    EXPECT_EQ(bottom->Left(), 15);
    EXPECT_EQ(bottom->Top(), 160);
    // 25.4 mm are 96 pixels at zoom 1.
    EXPECT_EQ(right->PixelRect().Width(), 96);
    EXPECT_EQ(right->PixelRect().Height(), 192);
    // Recalculates the existing objects in place; the pointers taken above stay in use.
    Objects().SetZoom(0.5);
    EXPECT_EQ(right->PixelRect().Width(), 48);
}

TEST_F(GraphicObjectTest, PlacesGivenBackAreWholeMillimetres)
{
    TKX_GraphicItem *picture = AddPicture(-40, 1, -20, 0);
    TKX_BaseGraphicObject *object = Objects().GetObject(0);
    // 10 pixels are 10 * 25.4 / 96 = 2.65 mm, rounded to 3.
    EXPECT_EQ(object->PixelsToMM(10), 3);
    // 96 pixels are 25.4 mm, rounded to 25, so top, width and height all become 25 mm. The picture
    // gets offsets from its own margins again: 3 - 287 = -284 across and 15 - 25 = -10 down.
    object->MoveTo({10, 96, 106, 192});
    object->SyncToPicture();
    EXPECT_EQ(picture->Left(), 3 - 287);
    EXPECT_EQ(picture->Top(), 15 - 25);
    EXPECT_EQ(picture->Width(), 25);
    EXPECT_EQ(picture->Height(), 25);
    EXPECT_EQ(object->DrawnRect, object->PixelRect());
    // Reads the offset back, 287 - 284 = 3, so the round trip ends at the same place and the
    // object no longer counts as moved.
    object->SyncFromPicture();
    EXPECT_FALSE(object->Moved);
    EXPECT_EQ(object->Left(), 3);
}

TEST_F(GraphicObjectTest, ANewDocumentWaitsForItsZoom)
{
    AddPicture(-40, 1, -20, 0);
    // Uses a list of its own, because Objects() would set the zoom at once.
    TKX_GraphicObjectList objects(&m_page);
    objects.SetDocument(&m_document);
    ASSERT_EQ(objects.Count(), 1);
    EXPECT_EQ(objects.GetObject(0)->Left(), 0); // not recalculated below the zoom limit
    EXPECT_LT(objects.Zoom(), 1e-5);
    objects.SetZoom(1.0);
    EXPECT_EQ(objects.GetObject(0)->Left(), 247);
}

TEST_F(GraphicObjectTest, OnlyLoadedPicturesGetObjects)
{
    AddPicture(0, 0, 0, 0, false);
    AddPicture(0, 0, 0, 0);
    EXPECT_EQ(Objects().Count(), 1);
    // The unloaded picture is passed over, so object 0 belongs to picture 1: the two lists do not
    // share their indices.
    EXPECT_EQ(Objects().GetObject(0)->Picture(), Annotations().Pictures().GetItem(1));
}

TEST_F(GraphicObjectTest, SelectionBounds)
{
    AddPicture(-40, 1, -20, 0);
    AddPicture(5, 0, 30, 1);
    EXPECT_EQ(Objects().SelectionBounds(), TKX_Rect{});
    // The second object lies further left and lower, the first further right and higher, so each
    // gives two sides of the common rectangle.
    Objects().Selection = {Objects().GetObject(0), Objects().GetObject(1)};
    const TKX_Rect bounds = Objects().SelectionBounds();
    EXPECT_EQ(bounds.Left, Objects().GetObject(1)->PixelRect().Left);
    EXPECT_EQ(bounds.Right, Objects().GetObject(0)->PixelRect().Right);
    EXPECT_EQ(bounds.Top, Objects().GetObject(0)->PixelRect().Top);
    EXPECT_EQ(bounds.Bottom, Objects().GetObject(1)->PixelRect().Bottom);
}

// A point and the handle number expected there, -1 for none.
struct SizerCase {
    bool sideHandles;
    int x;
    int y;
    int expected;
};

class ObjectSizersTest : public ::testing::TestWithParam<SizerCase>
{
};

TEST_P(ObjectSizersTest, HandleUnderThePoint)
{
    const SizerCase c = GetParam();
    TKX_ObjectSizers sizers;
    sizers.SideHandles = c.sideHandles;
    sizers.BuildSizers({100, 100, 200, 160});
    // Leaving out the four side handles does not shift the numbers: 8 is still the answer in the
    // case without them.
    EXPECT_EQ(sizers.Count(), c.sideHandles ? 9 : 5);
    EXPECT_EQ(sizers.SizerAt(c.x, c.y), c.expected);
}

// Sides are 0 left, 1 top, 2 right and 3 bottom; 4 is the top-left corner and 7 the bottom-right.
// The point (96, 130) gives 0 with side handles and 8 without, so 8 stands for the border where no
// handle lies.
INSTANTIATE_TEST_SUITE_P(Points, ObjectSizersTest,
                         ::testing::Values(SizerCase{true, 150, 130, -1}, // on the object itself
                                           SizerCase{true, 96, 130, 0},   // 4 pixels left, halfway down
                                           SizerCase{false, 96, 130, 8}, SizerCase{true, 150, 96, 1},
                                           SizerCase{true, 203, 130, 2}, SizerCase{true, 150, 163, 3},
                                           SizerCase{true, 97, 97, 4}, SizerCase{true, 203, 163, 7},
                                           SizerCase{true, 300, 300, -1}));

TEST(ObjectSizersDrawing, DrawsRedHandlesAndRestoresThePainter)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // An unusual pen and brush, so that a missing restore would show.
    painter.setPen(QPen(Qt::green, 3));
    painter.setBrush(Qt::blue);
    TKX_ObjectSizers sizers;
    // Needs no BuildSizers before it; the rectangle passed here is the one Rect returns
    // afterwards.
    sizers.DrawSizers(painter, {100, 100, 200, 160});
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
    painter.end();
    EXPECT_EQ(image.pixelColor(97, 97), QColor(Qt::red));     // the top-left handle
    EXPECT_EQ(image.pixelColor(150, 130), QColor(Qt::white)); // the object stays clear
    EXPECT_EQ(sizers.Rect(), (TKX_Rect{100, 100, 200, 160}));
}

} // namespace
