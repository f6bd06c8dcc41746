/*
 * Loads a picture's image from its stored file name and draws it. Loading finds the file, imports
 * it as either a bitmap or a metafile and takes the pixel size and aspect ratio from the result.
 * Drawing depends on the loaded flag, which loading sets and releasing clears. The settings in the
 * base class outlive a release, so the image can be loaded again from them.
 */
#include "document/annotations/graphic_item.h"

#include "document/annotations/picture_importer.h"
#include "foundation/file_lookup.h"

#include <QPainter>

namespace
{

// Metafiles are measured like bitmaps at the reference screen resolution.
constexpr double kScreenDotsPerInch = 96.0;

} // namespace

TKX_GraphicItem::TKX_GraphicItem(TKX_GraphicList *list) : m_list(list) {}

void TKX_GraphicItem::Assign(const TKX_GraphicItem &other)
{
    if (&other == this)
        return;
    TKX_FormularPicture::Assign(other);
    // The image is read from the file again rather than copied, so the copy can end up unloaded
    // although the source holds an image.
    LoadPicture();
}

void TKX_GraphicItem::AssignFormPicture(const TKX_FormularPicture &picture)
{
    TKX_FormularPicture::Assign(picture);
}

void TKX_GraphicItem::SetGrayScale(bool grey)
{
    if (grey == GrayScale())
        return;
    TKX_FormularPicture::SetGrayScale(grey);
    // Grey is applied during the import, so a changed flag takes effect only through a new import.
    LoadPicture();
}

bool TKX_GraphicItem::LoadPicture()
{
    bool result = false;
    const QString path = StoredFileName(FileName()).isEmpty() ? QString() : ResolveStoredPath(FileName());
    // A negative size counts as no file. The importer is then not called, and the error number and
    // header line of an earlier import stay as they were.
    if (!path.isEmpty() && TKX_PictureImporter::FileSize(path) >= 0) {
        m_fileSize = TKX_PictureImporter::FileSize(path);
        if (ImportPicture(path, GrayScale()) == 0) {
            // The stored pixel size gives way to the image's.
            const QSize size =
                m_kind == gkMetafile ? m_metafile.PixelSize(kScreenDotsPerInch) : m_image.size();
            SetBitWidth(size.width());
            SetBitHeight(size.height());
            // An 800 by 400 image gives 2.0; a height of 0 keeps the former ratio instead of
            // dividing by zero.
            if (size.height() > 0)
                m_aspectRatio = double(size.width()) / size.height();
            result = true;
        } else {
            m_fileHeader = TKX_PictureImporter::FileHeader(path);
        }
    }
    // Set on failure too, so a failed reload stops Draw even if an earlier image is still held.
    m_loaded = result;
    return result;
}

int TKX_GraphicItem::ImportPicture(const QString &path, bool grey)
{
    // The import fills local objects, so an import error leaves the image held so far untouched.
    QImage image;
    TKX_Metafile metafile;
    m_importError = TKX_PictureImporter::Import(path, grey, image, &metafile);
    if (m_importError != 0)
        return -1;
    // Stays at this kind when the importer reports no error but delivers neither a metafile nor an
    // image.
    m_kind = gkNoImage;
    // A metafile wins over a bitmap, and each branch empties the other member so that only one
    // form is held.
    if (!metafile.IsNull()) {
        m_kind = gkMetafile;
        m_image = QImage();
        m_metafile = metafile;
        m_placementBox = metafile.Box();
        return 0;
    }
    if (image.isNull())
        return -1;
    m_kind = gkBitmap;
    m_image = image;
    m_metafile.Clear();
    return 0;
}

void TKX_GraphicItem::CopyToBitmap(QImage &bitmap) const
{
    // QImage::copy makes a separate image, so later changes to the bitmap do not reach the
    // picture.
    if (m_kind == gkBitmap && !m_image.isNull())
        bitmap = m_image.copy();
}

void TKX_GraphicItem::ReleaseHandle()
{
    // Kind, pixel size and aspect ratio survive the release and can still be asked for.
    if (!m_loaded)
        return;
    m_image = QImage();
    m_metafile.Clear();
    m_loaded = false;
}

void TKX_GraphicItem::Draw(QPainter &painter, const QRectF &target) const
{
    if (!m_loaded)
        return;
    if (m_kind == gkMetafile)
        m_metafile.Play(painter, target);
    else if (m_kind == gkBitmap && !m_image.isNull())
        painter.drawImage(target, m_image);
}

QString TKX_GraphicItem::ImportErrorText() const
{
    // The number fills %1 first and cannot contain a place marker itself, so %2 is left for the
    // header line.
    return QStringLiteral("Unbekanntes Grafikformat, laden nicht möglich !!!\r\n\r\nFehler Nr.   : %1\r\n"
                          "Datei Header : %2")
        .arg(m_importError)
        .arg(m_fileHeader);
}
