/*
 * Checks how the picture list of a plan writes, reads, finds and loads its pictures. The fixture
 * names a plan in a temporary folder and makes small image files; the tests then either add items
 * straight to the document's list or feed it [Grafik] lines through Read. Reading also loads the
 * image, while an item added by AddPicture stays unloaded until LoadPicture is called. Further
 * tests cover files that cannot be imported, releasing and copying images, and taking pictures
 * over from a form.
 */
#include "annotation_fixture.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/picture_importer.h"
#include "document/profiles/formular_picture.h"
#include "foundation/number_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// Works in a temporary folder with two neighbours, plan and Bilder, so that a picture can lie
// beside the plan or elsewhere.
class GraphicListTest : public AnnotationFixture
{
protected:
    // The plan itself is never created. Its name alone gives the list a folder to search, which
    // AMovedPictureIsFoundBesideThePlan relies on.
    GraphicListTest()
    {
        m_document.SetFileName(m_dir.filePath(QStringLiteral("plan/Plan.kvd")));
        QDir(m_dir.path()).mkpath(QStringLiteral("plan"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Bilder"));
    }

    TKX_GraphicList &Pictures() const { return Annotations().Pictures(); }

    // A 4 x 2 picture in red.
    QString MakePicture(const QString &relative)
    {
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Writes raw bytes under a name of the caller's choice, so content and extension can disagree.
    // The QFile closes when the method returns, so the bytes are on disk before a picture loads
    // them.
    QString MakeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Adds an item without loading it. The list owns the item and the returned pointer is
    // borrowed, so don't use it after Read, which puts new items in the place of the old ones.
    TKX_GraphicItem *AddPicture(const QString &title, const QString &file)
    {
        auto picture = std::make_unique<TKX_GraphicItem>();
        picture->SetTitle(title);
        picture->SetFileName(file);
        picture->SetTop(-20.5);
        picture->SetLeft(12);
        picture->SetWidth(40);
        picture->SetHeight(30);
        picture->SetLeftRef(1);
        return Pictures().AddItem(std::move(picture));
    }

    // Reads [Grafik] lines the way the plan reader hands them over (after the header line).
    int Read(const QStringList &lines)
    {
        int index = lines.indexOf(QStringLiteral("[Grafik]")) + 1;
        Pictures().ReadSection(lines, index);
        // ReadSection has moved index on to the line where it stopped, and callers can check that
        // place.
        return index;
    }

    QTemporaryDir m_dir;
};

TEST_F(GraphicListTest, PicturesWithoutFileAreSkippedAndTheOthersNumberedWithoutGaps)
{
    // Three items, but the middle one has no file name. It must not use up a number, so Foto is
    // written with 1 and not 2.
    AddPicture(QStringLiteral("Logo"), MakePicture(QStringLiteral("Bilder/logo.png")));
    AddPicture(QStringLiteral("leer"), QString());
    AddPicture(QStringLiteral("Foto"), MakePicture(QStringLiteral("Bilder/foto.png")));
    QStringList lines;
    Pictures().WriteSection(lines);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QString(), QStringLiteral("[Grafik]"), QStringLiteral("GrafikTitel0=Logo")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("GrafikTitel1=Foto")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Titel2")));
    // FloatToStr builds the expected text, so the test does not fix a decimal separator of its
    // own.
    EXPECT_TRUE(lines.contains(QStringLiteral("GrafikTop0=") + FloatToStr(-20.5)));

    // Replaces the three items by the two that were written. The file is loaded on the way, which
    // is why Loaded holds below without a call of LoadPicture.
    Read(lines);
    ASSERT_EQ(Pictures().Count(), 2);
    const TKX_GraphicItem *foto = Pictures().GetItem(1);
    EXPECT_EQ(foto->Title(), QStringLiteral("Foto"));
    EXPECT_TRUE(foto->Loaded());
    EXPECT_EQ(foto->Top(), -20.5);
    EXPECT_EQ(foto->LeftRef(), 1);
    EXPECT_EQ(foto->BitWidth(), 4);
    EXPECT_EQ(foto->BitHeight(), 2);
    // The ratio comes from the pixels, 4 / 2 = 2.0, and not from the 40 x 30 set as width and
    // height, which would give 1.33.
    EXPECT_DOUBLE_EQ(foto->AspectRatio(), 2.0);
}

TEST_F(GraphicListTest, AMissingPictureStaysInTheListAndIsWrittenAgain)
{
    const QStringList lines{QStringLiteral("[Grafik]"), QStringLiteral("GrafikTitel0=weg"),
                            QStringLiteral("GrafikFile0=") + m_dir.filePath(QStringLiteral("nicht/da.png")),
                            QStringLiteral("GrafikBitWidth0=640")};
    Read(lines);
    ASSERT_EQ(Pictures().Count(), 1);
    EXPECT_FALSE(Pictures().GetItem(0)->Loaded());
    // With no image to measure, the stored 640 stands. Once a file loads, its real size wins, as
    // in AGreyPictureIsLoadedInGreyWithItsRealSize.
    EXPECT_EQ(Pictures().GetItem(0)->BitWidth(), 640);
    QStringList written;
    Pictures().WriteSection(written);
    EXPECT_TRUE(
        written.contains(QStringLiteral("GrafikFile0=") + m_dir.filePath(QStringLiteral("nicht/da.png"))));
}

TEST_F(GraphicListTest, KeysAreKnownByTheirBeginningWhateverTheirNumbers)
{
    // A title line opens a new picture and the keys after it belong to that picture, whatever
    // number they carry. GrafikTopRef7 also begins with GrafikTop, so the longer key has to be
    // told apart from the shorter one.
    const QStringList lines{QStringLiteral("[Grafik]"),
                            QStringLiteral("GrafikTop5=1"), // before any title: ignored
                            QStringLiteral("grafiktitel=erstes"),
                            QStringLiteral("GrafikTopRef7=1"),
                            QStringLiteral("GrafikTop=3,5"),
                            QStringLiteral("GrafikFremd=x"),
                            QStringLiteral("GRAFIKTITEL9=zweites"),
                            QStringLiteral("GrafikLeftRef=kaputt"), // spoils only this picture
                            QStringLiteral("GrafikTitel=drittes"),
                            QString(),
                            QStringLiteral("[Legende]"),
                            QStringLiteral("GrafikTitel=gehört nicht dazu")};
    const int index = Read(lines);
    // Three titles leave two pictures, because the unreadable number drops zweites as a whole. The
    // unknown key GrafikFremd does no harm to erstes, and 3,5 with a comma is read as 3.5.
    ASSERT_EQ(Pictures().Count(), 2);
    EXPECT_EQ(Pictures().GetItem(0)->Title(), QStringLiteral("erstes"));
    EXPECT_EQ(Pictures().GetItem(0)->TopRef(), 1);
    EXPECT_EQ(Pictures().GetItem(0)->Top(), 3.5);
    EXPECT_EQ(Pictures().GetItem(1)->Title(), QStringLiteral("drittes"));
    // The next section is left for the plan reader.
    EXPECT_EQ(index, lines.indexOf(QStringLiteral("[Legende]")));
}

TEST_F(GraphicListTest, AMovedPictureIsFoundBesideThePlan)
{
    // Differs from the stored logo.png in case, and the stored folder does not exist here. The
    // file is found by its bare name in the plan's folder, ignoring case, and the item then takes
    // over the path where it was found.
    const QString beside = MakePicture(QStringLiteral("plan/Logo.PNG"));
    Read({QStringLiteral("[Grafik]"), QStringLiteral("GrafikTitel0=Logo"),
          QStringLiteral("GrafikFile0=C:\\Alte Daten\\Bilder\\logo.png")});
    ASSERT_EQ(Pictures().Count(), 1);
    EXPECT_TRUE(Pictures().GetItem(0)->Loaded());
    EXPECT_EQ(Pictures().GetItem(0)->FileName(), beside);
}

TEST_F(GraphicListTest, StoredPathsResolveWithEitherSeparatorAndAnyCase)
{
    MakePicture(QStringLiteral("Bilder/logo.png"));
    // Turns a path such as /tmp/a/BILDER/Logo.png into /tmp\a\BILDER\Logo.png: the first character
    // becomes a slash again so that the path stays absolute, and the rest keeps backslashes.
    // Folder and file name both differ in case from what is on disk.
    QString stored = m_dir.filePath(QStringLiteral("BILDER/Logo.png"));
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    stored.replace(0, 1, QStringLiteral("/"));
    TKX_GraphicItem *picture = AddPicture(QStringLiteral("Logo"), stored);
    EXPECT_TRUE(picture->LoadPicture());
}

TEST_F(GraphicListTest, AGreyPictureIsLoadedInGreyWithItsRealSize)
{
    const QString path = MakePicture(QStringLiteral("Bilder/logo.png"));
    // The stored size of 100 x 50 is wrong on purpose; the 4 x 2 of the loaded file must replace
    // it.
    Read({QStringLiteral("[Grafik]"), QStringLiteral("GrafikTitel0=Logo"),
          QStringLiteral("GrafikFile0=") + path, QStringLiteral("GrafikBitWidth0=100"),
          QStringLiteral("GrafikBitHeight0=50"), QStringLiteral("GrafikGrayScale0=1")});
    ASSERT_EQ(Pictures().Count(), 1);
    const TKX_GraphicItem *picture = Pictures().GetItem(0);
    EXPECT_TRUE(picture->GrayScale());
    EXPECT_EQ(picture->BitWidth(), 4);
    EXPECT_EQ(picture->BitHeight(), 2);
    // The source colour is 200, 30, 30, so three equal channels can only come from the conversion
    // to grey.
    const QColor pixel = picture->Image().pixelColor(0, 0);
    EXPECT_EQ(pixel.red(), pixel.green());
    EXPECT_EQ(pixel.green(), pixel.blue());
    QImage copy;
    picture->CopyToBitmap(copy);
    EXPECT_EQ(copy.size(), QSize(4, 2));
}

// One unreadable file: the name with its extension, the content, and the importer's error code
// expected for it.
struct BadFile {
    const char *name;
    QByteArray bytes;
    int error;
};

// Adds the parameter interface to the existing fixture, so that MakeFile and AddPicture can be
// used in the parameterised test.
class GraphicImportErrorTest : public GraphicListTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(GraphicImportErrorTest, AFileThatCannotBeReadGivesTheImportError)
{
    const BadFile bad = GetParam();
    TKX_GraphicItem *picture = AddPicture(QStringLiteral("x"), MakeFile(QLatin1String(bad.name), bad.bytes));
    EXPECT_FALSE(picture->LoadPicture());
    EXPECT_FALSE(picture->Loaded());
    EXPECT_EQ(picture->ImportError(), bad.error);
    EXPECT_TRUE(picture->ImportErrorText().startsWith(QStringLiteral("Unbekanntes Grafikformat")));
    EXPECT_TRUE(picture->ImportErrorText().contains(QString::number(bad.error)));
}

// A PNG signature followed by junk is recognised and then fails, which counts as damaged. Plain
// text has no known beginning, and its .bmp name does not help: the format is unknown.
INSTANTIATE_TEST_SUITE_P(
    Files, GraphicImportErrorTest,
    ::testing::Values(BadFile{"kaputt.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'),
                              TKX_PictureImporter::ieDamaged},
                      BadFile{"zeichnung.wmf", QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(60, '\0'),
                              TKX_PictureImporter::ieDamaged},
                      BadFile{"text.bmp", QByteArray("Kopfzeile\r\nmehr"),
                              TKX_PictureImporter::ieUnknownFormat}));

TEST_F(GraphicListTest, TheFirstLineOfAnUnreadableFileIsKept)
{
    // The empty line and the line of blanks are passed over, and the text after Kopfzeile is left
    // out.
    TKX_GraphicItem *picture =
        AddPicture(QStringLiteral("x"), MakeFile(QStringLiteral("text.bmp"), "\r\n  \r\nKopfzeile\r\nmehr"));
    EXPECT_FALSE(picture->LoadPicture());
    EXPECT_EQ(picture->FileHeader(), QStringLiteral("Kopfzeile"));
}

TEST_F(GraphicListTest, OnlyRegularFilesAreOpened)
{
    // A folder exists under its path, so a mere test for existence would let it through. Its size
    // is reported as -1 and the import as ieNoFile.
    TKX_GraphicItem *folder = AddPicture(QStringLiteral("Ordner"), m_dir.filePath(QStringLiteral("Bilder")));
    EXPECT_FALSE(folder->LoadPicture());
    EXPECT_EQ(TKX_PictureImporter::FileSize(m_dir.filePath(QStringLiteral("Bilder"))), -1);
    QImage image;
    EXPECT_EQ(TKX_PictureImporter::Import(m_dir.filePath(QStringLiteral("Bilder")), false, image),
              TKX_PictureImporter::ieNoFile);
}

TEST_F(GraphicListTest, ReleasedImagesAreLoadedAgainOnDemand)
{
    TKX_GraphicItem *picture =
        AddPicture(QStringLiteral("Logo"), MakePicture(QStringLiteral("Bilder/logo.png")));
    ASSERT_TRUE(picture->LoadPicture());
    // Drops the image but keeps the item and its file name, which is what lets LoadPicture bring
    // it back.
    Pictures().ReleaseHandles();
    EXPECT_FALSE(picture->Loaded());
    EXPECT_TRUE(picture->Image().isNull());
    EXPECT_TRUE(picture->LoadPicture());

    TKX_GraphicList copy;
    // The source is loaded again at this point, and the copy counts as loaded without a call of
    // its own.
    copy.AssignFrom(Pictures());
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_TRUE(copy.GetItem(0)->Loaded());
    EXPECT_EQ(copy.GetItem(0)->Left(), 12);
    // The result false does not mean a refusal: the item is gone afterwards.
    EXPECT_FALSE(copy.DeleteItem(0));
    EXPECT_EQ(copy.Count(), 0);
}

TEST_F(GraphicListTest, FormLogosLoadThroughTheFormsPictures)
{
    TKX_FormularPictureList form(nullptr);
    auto logo = std::make_unique<TKX_FormularPicture>();
    logo->SetTitle(QStringLiteral("Firmenlogo"));
    logo->SetFileName(MakePicture(QStringLiteral("Bilder/firma.png")));
    logo->SetLeft(-40);
    logo->SetLeftRef(1);
    logo->SetGrayScale(true);
    form.AddItem(std::move(logo));

    TKX_GraphicList logos;
    // Takes over place, reference and grey setting but not the image, so the logo has to be loaded
    // before it can be shown.
    logos.AssignFromForm(form);
    ASSERT_EQ(logos.Count(), 1);
    TKX_GraphicItem *picture = logos.GetItem(0);
    EXPECT_FALSE(picture->Loaded());
    EXPECT_EQ(picture->Left(), -40);
    EXPECT_TRUE(picture->GrayScale());
    EXPECT_TRUE(picture->LoadPicture());
}

} // namespace
