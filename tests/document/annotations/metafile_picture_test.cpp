/*
 * Builds small Windows and enhanced metafiles in memory, writes them to a temporary folder, and
 * checks that pictures load, measure and draw from them. Pictures arrive by three routes: print
 * form settings, plan section lines, and a file name set directly. Drawing is judged by sampling
 * page pixels, with each logo split into two colours so that a wrong position or scale shows. The
 * remaining tests feed damaged, oversized and non-regular files and expect a distinct error number
 * and no picture.
 */
#include "a4_landscape_page.h"
#include "common/metafile_writer.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/page_metrics.h"
#include "document/annotations/picture_importer.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/profil_def.h"
#include "foundation/ini_file.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

const QColor kPictureRed(220, 20, 20);
const QColor kBlue(20, 40, 200);
const QColor kPictureGreen(20, 160, 40);
const QColor kYellow(240, 220, 0);

// Two inches by one: red on the left half, blue on the right.
QByteArray WindowsLogo()
{
    // The box has 1000 units to the inch, which makes 2000 x 1000 units two inches by one. At 96
    // dots per inch that is 192 x 96 pixels, the size expected further down.
    test_metafile::WmfWriter wmf(QRect(0, 0, 2000, 1000), 1000);
    wmf.SetWindowExt({2000, 1000});
    wmf.SelectObject(wmf.CreatePen(Qt::black, 0, 5));
    wmf.SelectObject(wmf.CreateBrush(kPictureRed));
    wmf.Rectangle(QRect(0, 0, 1000, 1000));
    wmf.SelectObject(wmf.CreateBrush(kBlue));
    wmf.Rectangle(QRect(1000, 0, 1000, 1000));
    return wmf.Bytes();
}

// 60 by 30 mm: green on the left half, a yellow bitmap on the right.
QByteArray EnhancedLogo()
{
    // The frame is given in hundredths of a millimetre, so 6000 x 3000 is 60 x 30 mm.
    test_metafile::EmfWriter emf(QRect(0, 0, 6000, 3000));
    emf.CreatePen(1, Qt::black, 0, 5);
    emf.SelectObject(1);
    emf.CreateBrush(2, kPictureGreen);
    emf.SelectObject(2);
    emf.Rectangle(QRect(0, 0, 121, 121)); // 4 reference pixels a millimetre
    QImage bitmap(3, 3, QImage::Format_RGB32);
    bitmap.fill(kYellow);
    // Drawn after the rectangle and starting at pixel 120, so the bitmap covers the one column the
    // two have in common.
    emf.StretchDIBits(QRect(120, 0, 120, 120), bitmap);
    return emf.Bytes();
}

class MetafilePictureTest : public ::testing::Test
{
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        // The file closes when the function returns, so the bytes are on disk before a caller
        // opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A new folder for each test, removed with its files when the fixture goes. Pictures that load
    // again later depend on it still being there.
    QTemporaryDir m_dir;
};

bool Near(const QColor &a, const QColor &b)
{
    // Scaling and smoothing may alter a colour slightly, so each channel may differ by up to 7.
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

TEST_F(MetafilePictureTest, PrintFormLogosAreDrawnAtTheirPlaces)
{
    // The form's logos as the profile file stores them: the Windows logo 5 mm below the top
    // margin from the left margin, the enhanced one 10 mm above the bottom margin, ending 10 mm
    // left of the right margin.
    TKX_IniFile ini;
    const QString section = QStringLiteral("Druck");
    const auto put = [&](const char *key, const QString &value) {
        ini.WriteString(section, QLatin1String(key), value);
    };
    put("LogoTitle0", QStringLiteral("Firma"));
    put("LogoFile0", Write(QStringLiteral("firma.wmf"), WindowsLogo()));
    // Tops are measured upwards from the reference line, so -5 lies below it: the top margin at 15
    // mm gives y = 20 mm.
    put("LogoTop0", QStringLiteral("-5"));
    put("LogoLeft0", QStringLiteral("0"));
    put("LogoWidth0", QStringLiteral("50.8"));
    put("LogoHeight0", QStringLiteral("25.4"));
    put("LogoTitle1", QStringLiteral("Bauherr"));
    // The extension in capitals must be accepted as well.
    put("LogoFile1", Write(QStringLiteral("bauherr.EMF"), EnhancedLogo()));
    put("LogoTop1", QStringLiteral("40"));
    put("LogoLeft1", QStringLiteral("-70"));
    put("LogoWidth1", QStringLiteral("60"));
    put("LogoHeight1", QStringLiteral("30"));
    // Reference 1 switches to the opposite margins. From the bottom margin at 190 mm a top of 40
    // gives y = 150, and from the right margin at 287 mm a left of -70 gives x = 217.
    put("LogoTopRef1", QStringLiteral("1"));
    put("LogoLeftRef1", QStringLiteral("1"));
    TKX_ProfilDef profile;
    TKX_FormularDef form(&profile, section);
    form.Pictures().ReadFormPictures(ini, section, QStringLiteral("Logo"));
    ASSERT_EQ(form.Pictures().Count(), 2);

    TKX_GraphicList logos;
    logos.AssignFromForm(form.Pictures());
    QImage page(297 * 2, 210 * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(2, 2); // millimetres on a page of 2 pixels a millimetre
    const A4Landscape a4;
    logos.DrawOnPage(painter, a4);
    painter.end();

    // Nothing here loads the logos explicitly, so they must be loaded by the time the page has
    // been drawn.
    const TKX_GraphicItem *windows = logos.GetItem(0);
    ASSERT_TRUE(windows->Loaded());
    EXPECT_EQ(windows->ImageKind(), TKX_GraphicItem::gkMetafile);
    EXPECT_EQ(windows->PlacementBox(), (TKX_PlacementBox{0, 0, 2000, 1000, 1000}));
    // The pixel size follows from the box at 96 dots per inch: 2000 / 1000 x 96 = 192.
    EXPECT_EQ(windows->BitWidth(), 192);
    EXPECT_EQ(windows->BitHeight(), 96);
    EXPECT_DOUBLE_EQ(windows->AspectRatio(), 2.0);
    const TKX_GraphicItem *enhanced = logos.GetItem(1);
    ASSERT_TRUE(enhanced->Loaded());
    EXPECT_EQ(enhanced->ImageKind(), TKX_GraphicItem::gkMetafile);
    // For an enhanced metafile the units per inch are 2540, since the frame counts hundredths of a
    // millimetre.
    EXPECT_EQ(enhanced->PlacementBox(), (TKX_PlacementBox{0, 0, 6000, 3000, 2540}));

    // Windows logo: x 10..60.8 mm, y 20..45.4 mm.
    const auto at = [&page](double xMM, double yMM) { return page.pixelColor(int(xMM * 2), int(yMM * 2)); };
    // The samples lie a little inside or outside the edges, away from the black outline. The
    // colours change at the middle, x = 10 + 25.4 = 35.4 mm, between the samples at 35 and 36.5.
    EXPECT_TRUE(Near(at(11, 21), kPictureRed));
    EXPECT_TRUE(Near(at(35, 44), kPictureRed));
    EXPECT_TRUE(Near(at(36.5, 21), kBlue));
    EXPECT_TRUE(Near(at(60, 44), kBlue));
    EXPECT_TRUE(Near(at(9, 30), Qt::white));
    EXPECT_TRUE(Near(at(62, 30), Qt::white));
    EXPECT_TRUE(Near(at(30, 19), Qt::white));
    EXPECT_TRUE(Near(at(30, 46.5), Qt::white));
    // Enhanced logo: x 217..277 mm, y 150..180 mm (40 mm above the bottom margin line at 190).
    EXPECT_TRUE(Near(at(218, 151), kPictureGreen));
    EXPECT_TRUE(Near(at(246, 179), kPictureGreen));
    // The middle of the enhanced logo is at 217 + 30 = 247 mm.
    EXPECT_TRUE(Near(at(248, 151), kYellow));
    EXPECT_TRUE(Near(at(276, 179), kYellow));
    EXPECT_TRUE(Near(at(216, 160), Qt::white));
    EXPECT_TRUE(Near(at(278, 160), Qt::white));
    EXPECT_TRUE(Near(at(250, 149), Qt::white));
    EXPECT_TRUE(Near(at(250, 181), Qt::white));
}

TEST_F(MetafilePictureTest, AReleasedMetafileIsLoadedAgainForTheNextPage)
{
    TKX_GraphicList logos;
    auto picture = std::make_unique<TKX_GraphicItem>();
    picture->SetFileName(Write(QStringLiteral("logo.wmf"), WindowsLogo()));
    picture->SetWidth(20);
    picture->SetHeight(10);
    // The list takes ownership; the returned pointer is used only while the list exists.
    TKX_GraphicItem *logo = logos.AddItem(std::move(picture));
    ASSERT_TRUE(logo->LoadPicture());
    // Releasing drops the picture data but keeps the file name and the size, which is what allows
    // the next drawing to load it again.
    logos.ReleaseHandles();
    EXPECT_FALSE(logo->Loaded());
    EXPECT_TRUE(logo->Metafile().IsNull());
    QImage copy;
    // Copying does not trigger a reload: a released picture leaves the target image null.
    logo->CopyToBitmap(copy);
    EXPECT_TRUE(copy.isNull());

    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The painter is not scaled here, so one millimetre is one pixel and the logo covers x 10 to
    // 30 and y 15 to 25, with the colour change at 20.
    logos.DrawOnPage(painter, A4Landscape());
    painter.end();
    EXPECT_TRUE(logo->Loaded());
    // 20 x 10 pixels from the page's margins (10, 15); top 0 above the top margin.
    EXPECT_TRUE(Near(page.pixelColor(12, 20), kPictureRed));
    EXPECT_TRUE(Near(page.pixelColor(28, 20), kBlue));
    EXPECT_TRUE(Near(page.pixelColor(32, 20), Qt::white));
}

TEST_F(MetafilePictureTest, PlanPicturesInMetafilesLoadFromTheSection)
{
    const QString path = Write(QStringLiteral("plan-logo.emf"), EnhancedLogo());
    TKX_GraphicList pictures;
    // The stored bit size of 1 x 1 is deliberately wrong, to show which value wins.
    const QStringList lines = {QStringLiteral("GrafikTitel0=Logo"), QStringLiteral("GrafikFile0=") + path,
                               QStringLiteral("GrafikWidth0=60"),   QStringLiteral("GrafikHeight0=30"),
                               QStringLiteral("GrafikBitWidth0=1"), QStringLiteral("GrafikBitHeight0=1")};
    int index = 0;
    // Reading the section loads the file at once, without a separate LoadPicture call.
    pictures.ReadSection(lines, index);
    ASSERT_EQ(pictures.Count(), 1);
    const TKX_GraphicItem *logo = pictures.GetItem(0);
    EXPECT_TRUE(logo->Loaded());
    EXPECT_EQ(logo->ImageKind(), TKX_GraphicItem::gkMetafile);
    // The stored pixel size gives way to the metafile's at 96 dots per inch.
    EXPECT_EQ(logo->BitWidth(), 227);
    EXPECT_EQ(logo->BitHeight(), 113);
    QStringList written;
    pictures.WriteSection(written);
    // Writing stores the measured size, so the outdated value does not survive a save.
    EXPECT_TRUE(written.contains(QStringLiteral("GrafikBitWidth0=227")));
}

struct UnreadableMetafile {
    // Points to a string literal, so copies of the parameter stay valid. The extension tells the
    // two formats apart.
    const char *name;
    QByteArray bytes;
    int error;
};

class UnreadableMetafileTest : public MetafilePictureTest,
                               public ::testing::WithParamInterface<UnreadableMetafile>
{
};

TEST_P(UnreadableMetafileTest, GivesItsErrorNumberAndMessage)
{
    const UnreadableMetafile bad = GetParam();
    TKX_GraphicItem picture;
    picture.SetFileName(Write(QLatin1String(bad.name), bad.bytes));
    EXPECT_FALSE(picture.LoadPicture());
    EXPECT_FALSE(picture.Loaded());
    EXPECT_EQ(picture.ImportError(), bad.error);
    // Size and file header are reported even though loading failed, because the error message is
    // built from them.
    EXPECT_EQ(picture.FileSize(), bad.bytes.size());
    EXPECT_TRUE(picture.Metafile().IsNull());
    EXPECT_EQ(picture.ImportErrorText(),
              QStringLiteral("Unbekanntes Grafikformat, laden nicht möglich !!!\r\n\r\n"
                             "Fehler Nr.   : %1\r\nDatei Header : %2")
                  .arg(bad.error)
                  .arg(picture.FileHeader()));
    QImage page(50, 50, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Drawing a picture that failed to load leaves the page as it was.
    picture.Draw(painter, QRectF(0, 0, 50, 50));
    painter.end();
    EXPECT_EQ(page.pixel(25, 25), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableMetafileTest,
    ::testing::Values(
        UnreadableMetafile{"kurz.wmf", WindowsLogo().left(70), TKX_PictureImporter::ieDamaged},
        UnreadableMetafile{"kurz.emf", EnhancedLogo().left(200), TKX_PictureImporter::ieDamaged},
        UnreadableMetafile{"ohne-ende.emf", EnhancedLogo().chopped(20), TKX_PictureImporter::ieDamaged},
        UnreadableMetafile{"kopf.wmf", WindowsLogo().left(22) + QByteArray(60, '\0'),
                           TKX_PictureImporter::ieDamaged}));

TEST_F(MetafilePictureTest, AHugeMetafileIsNotRead)
{
    const QString path = Write(QStringLiteral("riesig.emf"), EnhancedLogo());
    QFile file(path);
    // The start of the file is still a valid metafile, so the length, one byte over the limit, is
    // the only ground for refusing it.
    ASSERT_TRUE(file.resize(TKX_PictureImporter::MaxFileBytes + 1)); // sparse: no disk is used
    TKX_GraphicItem picture;
    picture.SetFileName(path);
    EXPECT_FALSE(picture.LoadPicture());
    EXPECT_EQ(picture.ImportError(), TKX_PictureImporter::ieTooLarge);
    EXPECT_EQ(picture.FileSize(), TKX_PictureImporter::MaxFileBytes + 1);
}

TEST_F(MetafilePictureTest, PipesAndDevicesAreNotOpened)
{
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.wmf"));
    // Opening a pipe for reading blocks until someone writes to it, so an importer that tried
    // would hang here instead of failing. Reading /dev/zero would never reach an end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {pipe, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        TKX_GraphicItem picture;
        picture.SetFileName(path);
        EXPECT_FALSE(picture.LoadPicture());
        QImage image;
        TKX_Metafile metafile;
        // The importer and the header reader are also called directly, since each must turn such a
        // path away by itself.
        EXPECT_EQ(TKX_PictureImporter::Import(path, false, image, &metafile), TKX_PictureImporter::ieNoFile);
        EXPECT_TRUE(TKX_PictureImporter::FileHeader(path).isEmpty());
    }
}

} // namespace
