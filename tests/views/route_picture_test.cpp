/*
 * Loads pictures from a temporary folder through routepicture::Load and checks that the result
 * holds either the image or a message naming the file and the reason. One good picture stands
 * against a missing file, a folder, a link to a folder, a file over the size limit and one that
 * cannot be decoded. The good picture is then loaded once more in grey.
 */
#include "views/route_picture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(RoutePictureTest, OnlyRegularFilesOfBoundedSizeThatQtCanReadAreTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(250, 100, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString good = dir.filePath(QStringLiteral("strecke.png"));
    ASSERT_TRUE(picture.save(good));
    const QString garbage = dir.filePath(QStringLiteral("kaputt.png"));
    {
        // The block closes the file, so its bytes are written out before Load reads it. It begins
        // with the PNG signature and is small, so it can fail only when it is decoded.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\nnot really a picture");
    }
    const QString huge = dir.filePath(QStringLiteral("riesig.png"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(file.resize(routepicture::kMaxFileBytes + 1));
    }
    const QString folder = dir.filePath(QStringLiteral("ordner.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = dir.filePath(QStringLiteral("verweis.png"));
    // The link's name ends like a picture's, but it leads to a folder and must be refused as the
    // folder is.
    ASSERT_TRUE(QFile::link(folder, link));
    struct Case {
        QString file;
        QString error; // the end of the message; empty when taken
    };
    const Case cases[] = {
        {good, {}},
        {dir.filePath(QStringLiteral("fehlt.png")), QStringLiteral("Die Datei gibt es nicht.")},
        {folder, QStringLiteral("Das ist keine Datei.")},
        {link, QStringLiteral("Das ist keine Datei.")},
        {huge, QStringLiteral("Die Datei ist größer als 32 MB.")},
        {garbage, QStringLiteral("?")},
    };
    for (const Case &c : cases) {
        const routepicture::Loaded loaded = routepicture::Load(c.file, false);
        SCOPED_TRACE(c.file.toStdString());
        if (c.error.isEmpty()) {
            EXPECT_EQ(loaded.Error, QString());
            EXPECT_EQ(loaded.Image.size(), QSize(250, 100));
            continue;
        }
        EXPECT_TRUE(loaded.Image.isNull());
        EXPECT_TRUE(loaded.Error.startsWith(QStringLiteral("Die Streckengrafik \"%1\" kann nicht geladen werden: ").arg(c.file)))
            << loaded.Error.toStdString();
        // For "?" only the start of the message is checked; the reason after it is left open.
        if (c.error != QLatin1String("?")) {
            EXPECT_TRUE(loaded.Error.endsWith(c.error)) << loaded.Error.toStdString();
        }
    }
    // In grey: the red comes back as Qt's grey of it.
    const routepicture::Loaded gray = routepicture::Load(good, true);
    EXPECT_EQ(gray.Image.format(), QImage::Format_Grayscale8);
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(QColor(200, 40, 40));
    // PNG keeps colours exactly, so converting the same red gives the expected grey without a
    // fixed number.
    EXPECT_EQ(gray.Image.pixel(10, 10), red.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0));
    EXPECT_EQ(qRed(gray.Image.pixel(10, 10)), qBlue(gray.Image.pixel(10, 10)));
}

} // namespace
