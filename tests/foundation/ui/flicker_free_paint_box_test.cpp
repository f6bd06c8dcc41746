/*
 * Checks a paint box that paints into a picture through OnPaint handlers and turns wheel, mouse
 * and key events into signals. The paint tests compare pixels of PaintToImage, changing the lock,
 * fill setting, size or scale between paints, since what one paint leaves decides what the next
 * may reuse. The input tests send events to a shown box and read what the fixture recorded or a
 * signal spy counted. The scale tests count fine edges in a drawn word, once in this process and
 * once in a child process started with a doubled scale factor.
 */
#include "foundation/ui/flicker_free_paint_box.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <vector>

namespace
{

// One recorded scroll request. The sign of delta gives the direction: positive is down or right,
// so -30 asks for scrolling up by 30.
struct Request {
    int kind;
    int delta;
};

// A paint box with a handler that records every scroll request and answers `handled`.
class PaintBoxTest : public ::testing::Test
{
protected:
    // Gives the box a fixed size of 200 x 100, which the mouse positions in the tests rely on, and
    // shows it before any event is sent.
    void SetUp() override
    {
        box.resize(200, 100);
        box.show();
        // The answer goes back through the pointer h, which works because sender and receiver live
        // in one thread: the connection is direct and the handler has run before the signal call
        // returns.
        QObject::connect(&box, &TFlickerFreePaintBox::OnScrollRequest, &box,
                         [this](int kind, int delta, bool *h) {
                             requests.push_back({kind, delta});
                             *h = handled;
                         });
    }

    // Sends one wheel turn at the middle of the box. The pixel delta stays null, so only the angle
    // delta counts; 120 is one notch of a common wheel. sendEvent delivers at once, so the
    // requests can be read right after the call.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(50, 50), box.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &event);
    }

    TFlickerFreePaintBox box;
    std::vector<Request> requests;
    // The answer given to every request; it stays true throughout these tests.
    bool handled = true;
};

TEST_F(PaintBoxTest, PaintsThroughTheHandlerOnly)
{
    box.SetColor(Qt::white);
    // No handler is connected yet, so the picture is the background colour alone.
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(255, 255, 255));
    QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box,
                     [](QPainter &painter) { painter.fillRect(0, 0, 20, 20, Qt::blue); });
    QImage image = box.PaintToImage();
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255));
    // A locked box leaves the handler out and shows only the background; the connection itself
    // stays and paints again once the lock is lifted.
    box.SetPaintLocked(true);
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(255, 255, 255));
    box.SetPaintLocked(false);
    // grab() takes the way of a widget being rendered, so this checks that the screen shows the
    // same as PaintToImage.
    EXPECT_EQ(box.grab().toImage().pixel(10, 10), qRgb(0, 0, 255));
}

// The picture of one paint is painted over by the next only when nobody holds it: a held
// picture stays as it was painted, and each paint starts from the background again.
TEST_F(PaintBoxTest, HeldPicturesStayAndEveryPaintStartsFromTheBackground)
{
    box.SetColor(Qt::white);
    QColor fill = Qt::blue;
    // Switched off later, so that the handler runs but draws nothing and the pixels show what the
    // box put there before calling it.
    bool painting = true;
    QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box, [&](QPainter &painter) {
        if (painting)
            painter.fillRect(0, 0, 20, 20, fill);
    });
    // QImage shares its pixels among copies. Keeping this one alive is what makes the picture
    // held, so the red paint below has to go into other memory.
    const QImage held = box.PaintToImage();
    fill = Qt::red;
    const QImage next = box.PaintToImage();
    EXPECT_EQ(held.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(next.pixel(10, 10), qRgb(255, 0, 0));
    // constBits() gives the address without detaching; bits() on a shared picture could copy it
    // first and make the comparison below worthless.
    const uchar *const nextBits = next.constBits();
    {
        // Given up at the end of the block, so its memory is free for the next paint. That paint
        // must still come out white, though red was drawn there last.
        const QImage dropped = box.PaintToImage();
        EXPECT_EQ(dropped.pixel(10, 10), qRgb(255, 0, 0));
    }
    painting = false;
    const QImage blank = box.PaintToImage();
    EXPECT_EQ(blank.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(next.pixel(10, 10), qRgb(255, 0, 0)) << "still held";
    // The blank picture must not lie in the memory of the one still held, or the white fill would
    // have wiped out its red.
    EXPECT_NE(blank.constBits(), nextBits);
    box.resize(box.width() + 10, box.height());
    EXPECT_EQ(box.PaintToImage().size(), box.size());
}

// A handler that paints every pixel itself gets the picture unfilled, as the last paint left it;
// locked, or without a handler, the box fills it still.
TEST_F(PaintBoxTest, AHandlerThatPaintsEveryPixelGetsThePictureUnfilled)
{
    box.SetColor(Qt::white);
    box.SetPaintsEveryPixel(true);
    bool painting = true;
    QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box, [&](QPainter &painter) {
        if (painting)
            painter.fillRect(0, 0, 20, 20, Qt::blue);
    });
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(0, 0, 255));
    // From here the handler leaves the picture alone. The picture returned above was dropped at
    // once, so the same one comes back with its blue square, as nothing filled it in between.
    painting = false;
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(0, 0, 255)) << "left as painted last";
    // While locked, no handler covers the pixels, so the box has to fill the picture in spite of
    // the setting; otherwise the old blue would stay.
    box.SetPaintLocked(true);
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(255, 255, 255)) << "locked";
    box.SetPaintLocked(false);
    box.SetPaintsEveryPixel(false);
    // Puts fresh blue into the picture first; without it the white expected below could be left
    // over from the locked paint.
    painting = true;
    box.PaintToImage();
    painting = false;
    EXPECT_EQ(box.PaintToImage().pixel(10, 10), qRgb(255, 255, 255)) << "filled by the box";
}

// The handler is told whether the picture holds what the last paint left: only when the same
// picture comes back unfilled, untouched since, to the one handler.
TEST_F(PaintBoxTest, TheHandlerIsToldWhetherThePictureHoldsTheLastPaint)
{
    box.SetPaintsEveryPixel(true);
    std::vector<bool> told;
    QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box, [&](QPainter &painter) {
        // Asked inside the handler, with the device being painted on, because the answer holds for
        // that picture during that paint only.
        told.push_back(box.HoldsLastPaint(painter.device()));
        painter.fillRect(0, 0, 20, 20, Qt::blue);
    });
    // Paints once and returns what the handler was told. The picture is dropped within the call,
    // so the next paint can get it back. Any count of calls other than one gives false, so a true
    // result also proves that the handler ran exactly once.
    const auto paint = [&](qreal ratio = 1.0) {
        told.clear();
        box.PaintToImage(ratio);
        return told.size() == 1 && told.front();
    };
    EXPECT_FALSE(paint()) << "the first paint";
    EXPECT_TRUE(paint()) << "the second";
    {
        // This paint's picture lives to the end of the block, so the paint inside has to start on
        // a new one. That new one is held by nobody, which is why the paint after the block is
        // told true.
        const QImage held = box.PaintToImage();
        EXPECT_FALSE(paint()) << "a new picture while the last is held";
    }
    EXPECT_TRUE(paint());
    box.resize(box.width() + 10, box.height());
    EXPECT_FALSE(paint()) << "resized";
    EXPECT_TRUE(paint());
    // The box is now 210 x 100, so a ratio of 2 needs a picture of 420 x 200 pixels and the old
    // one can't serve. The second paint at the same ratio finds it again.
    EXPECT_FALSE(paint(2.0)) << "another resolution";
    EXPECT_TRUE(paint(2.0));
    box.SetPaintLocked(true);
    // Called directly instead of through the helper, as a locked box doesn't call the handler. The
    // paint still fills the picture, which spoils it for the next one.
    box.PaintToImage(2.0);
    box.SetPaintLocked(false);
    EXPECT_FALSE(paint(2.0)) << "filled while locked";
    EXPECT_TRUE(paint(2.0));
    box.SetPaintsEveryPixel(false);
    EXPECT_FALSE(paint(2.0)) << "filled by the box";
    EXPECT_FALSE(paint(2.0));
    box.SetPaintsEveryPixel(true);
    // The setting alone isn't enough: the paint before was made with the box filling, so one paint
    // has to pass under the new setting before the next is told true.
    EXPECT_FALSE(paint(2.0)) << "filled by the box the paint before";
    EXPECT_TRUE(paint(2.0));
    // Draws nothing, yet its presence counts: with two handlers neither can know what the other
    // left in the picture. After it is disconnected, one more paint must pass before the answer is
    // true again.
    const auto second = QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box, [](QPainter &) {});
    EXPECT_FALSE(paint(2.0)) << "two handlers";
    QObject::disconnect(second);
    EXPECT_FALSE(paint(2.0)) << "the paint before had two handlers";
    EXPECT_TRUE(paint(2.0));
    // A device that has nothing to do with the box, asked about while no paint is running.
    QImage other(10, 10, QImage::Format_RGB32);
    QPainter painter(&other);
    EXPECT_FALSE(box.HoldsLastPaint(painter.device())) << "outside a paint";
}

TEST_F(PaintBoxTest, WheelScrollsAndCtrlWheelZooms)
{
    // One notch then stands for 3 lines: an angle of -120 gives a delta of 3, and 120 gives -3.
    box.SetScrollLines(3);
    QSignalSpy zoomIn(&box, &TFlickerFreePaintBox::OnWheelZoomIn);
    QSignalSpy zoomOut(&box, &TFlickerFreePaintBox::OnWheelZoomOut);
    Wheel(-120, Qt::NoModifier); // towards the user: down
    Wheel(120, Qt::NoModifier);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, TFlickerFreePaintBox::skVertical);
    EXPECT_EQ(requests[0].delta, 3);
    EXPECT_EQ(requests[1].delta, -3);

    // With Ctrl the same turns become zoom signals: towards the user zooms in, by the same 3
    // lines, and away zooms out. The count of requests stays at 2, so a zoom doesn't scroll as
    // well.
    Wheel(-120, Qt::ControlModifier);
    Wheel(120, Qt::ControlModifier);
    ASSERT_EQ(zoomIn.count(), 1);
    EXPECT_EQ(zoomIn.at(0).at(0).toInt(), 3);
    EXPECT_EQ(zoomOut.count(), 1);
    EXPECT_EQ(requests.size(), 2u);

    // With wheel zoom off Ctrl+wheel scrolls; with wheel scroll off plain turns do nothing.
    box.SetWheelZoom(false);
    Wheel(-120, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].delta, 3);
    box.SetWheelScroll(false);
    Wheel(-120, Qt::NoModifier);
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(zoomIn.count(), 1);
}

TEST_F(PaintBoxTest, AutoScrollDirectionsDeadZoneAndCursors)
{
    // The middle click starts the auto scroll, and its position becomes the origin from which the
    // later distances are measured.
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
    ASSERT_TRUE(box.IsAutoScrolling());
    EXPECT_EQ(box.AutoScrollOrigin(), QPoint(100, 50));

    box.AutoScrollStep(QPoint(100, 55)); // 5 below: dead zone
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(box.AutoScrollCursorId(), 8000);
    // One pixel further leaves the dead zone. The delta is the whole distance from the origin, 56
    // - 50 = 6, not just the part beyond the dead zone.
    box.AutoScrollStep(QPoint(100, 56));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, TFlickerFreePaintBox::skVertical);
    EXPECT_EQ(requests[0].delta, 6);
    EXPECT_EQ(box.AutoScrollCursorId(), 8001);

    // Up-left: the horizontal request comes first.
    requests.clear();
    // Measured from (100, 50): 80 - 100 = -20 across and 20 - 50 = -30 down. Each axis outside the
    // dead zone makes a request of its own.
    box.AutoScrollStep(QPoint(80, 20));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, TFlickerFreePaintBox::skHorizontal);
    EXPECT_EQ(requests[0].delta, -20);
    EXPECT_EQ(requests[1].delta, -30);
    EXPECT_EQ(box.AutoScrollCursorId(), 8006);

    // The other directions, in order: right, left, up, up-right, down-right, down-left. Each has
    // its own cursor id, and all the points lie inside the 200 x 100 box.
    const struct {
        QPoint mouse;
        int id;
    } cursors[] = {{{150, 50}, 8003}, {{50, 50}, 8002}, {{100, 0}, 8004}, {{150, 0}, 8005},
                   {{150, 99}, 8007}, {{50, 99}, 8008}};
    for (const auto &c : cursors) {
        box.AutoScrollStep(c.mouse);
        EXPECT_EQ(box.AutoScrollCursorId(), c.id);
    }
}

TEST_F(PaintBoxTest, VerticalModeIgnoresHorizontalDistance)
{
    box.SetAutoScrollMode(TFlickerFreePaintBox::asmVertical);
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
    // 170 pixels to the right but level with the origin: the mode drops the horizontal part, so
    // this counts as the dead zone.
    box.AutoScrollStep(QPoint(190, 20));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(box.AutoScrollCursorId(), 8000);
    // Now 70 below as well. Only the vertical request comes, and the cursor is the one for
    // straight down, 8001, not the diagonal 8007.
    box.AutoScrollStep(QPoint(190, 90));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, TFlickerFreePaintBox::skVertical);
    EXPECT_EQ(box.AutoScrollCursorId(), 8001);
}

TEST_F(PaintBoxTest, NoAutoScrollInModeNone)
{
    box.SetAutoScrollMode(TFlickerFreePaintBox::asmNone);
    QSignalSpy down(&box, &TFlickerFreePaintBox::OnMouseDown);
    // With auto scroll off, the middle button is an ordinary one and its press is reported.
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(box.IsAutoScrolling());
    EXPECT_EQ(down.count(), 1);
}

TEST_F(PaintBoxTest, TimerScrollsByTheMouseDistanceUntilAKeyEndsIt)
{
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
    // 30 pixels below the origin. Until the move the distance is 0, inside the dead zone, so the
    // first request recorded already carries the 30.
    QTest::mouseMove(&box, QPoint(100, 80));
    // The 10 ms timer asks for scrolling by the distance; wait for it, at most one second.
    QTRY_VERIFY_WITH_TIMEOUT(!requests.empty(), 1000);
    EXPECT_EQ(requests.front().kind, TFlickerFreePaintBox::skVertical);
    EXPECT_EQ(requests.front().delta, 30);

    QSignalSpy keys(&box, &TFlickerFreePaintBox::OnKeyDown);
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.IsAutoScrolling());
    // Taken after the key has ended the scrolling. The 50 ms wait is long enough for several ticks
    // of a 10 ms timer, so one still running would raise the count.
    const size_t count = requests.size();
    QTest::qWait(50);
    EXPECT_EQ(requests.size(), count);
    // The press is reported once; its release raises nothing.
    EXPECT_EQ(keys.count(), 1);
}

TEST_F(PaintBoxTest, ClickThatEndsAutoScrollIsStillAClick)
{
    QSignalSpy down(&box, &TFlickerFreePaintBox::OnMouseDown);
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
    // The press that starts the auto scroll is used up by it and not reported as a click.
    EXPECT_EQ(down.count(), 0);
    // This one press does both: it ends the auto scroll and reaches OnMouseDown with its button.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(box.IsAutoScrolling());
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    // A middle press that ends it is no click.
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
    // The first of these two clicks starts the auto scroll and the second ends it. Neither is
    // reported, so the count stays at the one left click.
    QTest::mouseClick(&box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_FALSE(box.IsAutoScrolling());
    EXPECT_EQ(down.count(), 1);
}

TEST_F(PaintBoxTest, KeysGoToTheBoxTabIncluded)
{
    QSignalSpy keys(&box, &TFlickerFreePaintBox::OnKeyDown);
    box.setFocus();
    // Qt normally uses Tab to move the focus to another widget; here the press has to arrive as a
    // key. The releases add nothing, so two keys give two signals.
    QTest::keyPress(&box, Qt::Key_Tab);
    QTest::keyRelease(&box, Qt::Key_Tab);
    QTest::keyClick(&box, Qt::Key_Left);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).toInt(), Qt::Key_Tab);
    EXPECT_EQ(keys.at(1).at(0).toInt(), Qt::Key_Left);
}

} // namespace

namespace
{

// A paint box that writes a word in black on white, as the chart writes its texts.
void PaintWord(TFlickerFreePaintBox &box)
{
    // The base for the sizes expected below: at a scale of 2 the picture has 240 x 80 pixels.
    box.resize(120, 40);
    box.SetColor(Qt::white);
    QObject::connect(&box, &TFlickerFreePaintBox::OnPaint, &box, [](QPainter &painter) {
        QFont font = painter.font();
        // A size in pixels keeps the word independent of the screen's resolution in dots per inch,
        // so it covers the same logical area at either scale.
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, 4, 112, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Rohbau"));
    });
}

// Edge pixels of a text at twice the scale: in a picture drawn at one pixel per logical pixel and
// blown up, every aligned 2 x 2 block is one colour; a picture drawn at the device's pixels
// has finer edges, inside the blocks.
int SplitBlocks(const QImage &picture)
{
    // Counts the blocks whose four pixels aren't all equal, comparing three of them with the top
    // left one. The loop bounds leave out an odd last row or column, so no pixel outside the
    // picture is read.
    int split = 0;
    for (int y = 0; y + 1 < picture.height(); y += 2)
        for (int x = 0; x + 1 < picture.width(); x += 2) {
            const QRgb c = picture.pixel(x, y);
            if (picture.pixel(x + 1, y) != c || picture.pixel(x, y + 1) != c ||
                picture.pixel(x + 1, y + 1) != c)
                ++split;
        }
    return split;
}

} // namespace

TEST(PaintBoxScaleTest, DrawsFinerAtTwiceTheDevicePixels)
{
    TFlickerFreePaintBox box;
    PaintWord(box);
    const QImage single = box.PaintToImage();
    const QImage fine = box.PaintToImage(2);
    ASSERT_EQ(single.size(), QSize(120, 40));
    ASSERT_EQ(fine.size(), QSize(240, 80));
    EXPECT_EQ(fine.devicePixelRatio(), 2.0);
    // scaled() without a transformation mode repeats pixels and doesn't smooth, so each one
    // becomes a 2 x 2 block of one colour. Smoothing would blend the edges and the count of 0
    // below would fail.
    const QImage blownUp = single.scaled(single.size() * 2);
    EXPECT_EQ(SplitBlocks(blownUp), 0);
    // The picture has 120 x 40 = 4800 blocks. The bound only asks for clearly more than a stray
    // few, as the exact number depends on the font.
    EXPECT_GT(SplitBlocks(fine), 20) << "the text's edges lie between the blown-up pixels";
}

// Run only as the child of the test below, under a scale factor of 2: writes what the box shows.
TEST(PaintBoxScaleChild, DISABLED_GrabsTheBox)
{
    // The parent passes the path for the picture in this variable. Without it, as when somebody
    // runs the disabled tests by hand, there is nowhere to write and the test is skipped.
    const QString target = qEnvironmentVariable("KORVINA_SCALE_CHILD_PICTURE");
    if (target.isEmpty())
        GTEST_SKIP();
    TFlickerFreePaintBox box;
    PaintWord(box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPixmap shown = box.grab();
    // Stops here if the scale factor had no effect, so the parent sees a failed child and not a
    // picture of the wrong size.
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    ASSERT_TRUE(shown.toImage().save(target));
}

TEST(PaintBoxScaleTest, TheScreenPictureIsSharpAtAScaleFactorOfTwo)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("box.png"));
    QProcess child;
    // Qt reads the scale factor when the application starts, so it can't be changed in this
    // process; a child with its own environment is needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVINA_SCALE_CHILD_PICTURE"), picture);
    child.setProcessEnvironment(env);
    // Starts this same test program again. The test is disabled so that ordinary runs leave it
    // out, hence both arguments: one permits disabled tests, the other picks just this one.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PaintBoxScaleChild.DISABLED_GrabsTheBox")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A failed assertion in the child gives a nonzero exit code, and its output is shown here. A
    // skipped test would exit with 0, but then no picture exists and the size check below fails.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    const QImage shown(picture);
    ASSERT_EQ(shown.size(), QSize(240, 80));

    TFlickerFreePaintBox box;
    PaintWord(box);
    const QImage blownUp = box.PaintToImage().scaled(QSize(240, 80));
    EXPECT_EQ(SplitBlocks(blownUp), 0);
    // The conversion drops the alpha channel of the loaded file, so only colours are compared, as
    // in the pictures painted here.
    EXPECT_GT(SplitBlocks(shown.convertToFormat(QImage::Format_RGB32)), 20)
        << "the box paints at the screen's device pixels";
}
