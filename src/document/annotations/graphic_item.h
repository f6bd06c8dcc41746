#pragma once

#include "document/profiles/formular_picture.h"
#include "platform/metafile.h"

#include <QImage>
#include <QString>

class QPainter;
class QRectF;
class TKX_GraphicList;

// One picture placed on printed pages: the stored settings of a picture (its file, its place
// and size in millimetres measured from chosen page edges, as a print form keeps its logos)
// with the image loaded from the file. The plan's pictures are kept in the plan file's [Grafik]
// section; a print form's logos are loaded through the same class for printing.
class TKX_GraphicItem : public TKX_FormularPicture
{
public:
    // What the last import gave.
    enum Kind : int {
        gkBitmap = 0,
        gkMetafile = 1, // a Windows or enhanced metafile
        gkNoImage = 2,  // the import answered success without an image
    };

    explicit TKX_GraphicItem(TKX_GraphicList *list = nullptr);
    TKX_GraphicItem(const TKX_GraphicItem &) = delete;
    TKX_GraphicItem &operator=(const TKX_GraphicItem &) = delete;

    TKX_GraphicList *List() const { return m_list; }
    void SetList(TKX_GraphicList *list) { m_list = list; }

    // Copies the other picture's settings, then loads the image.
    void Assign(const TKX_GraphicItem &other);
    // Takes a print form's logo (the image is not loaded).
    void AssignFormPicture(const TKX_FormularPicture &picture);
    // A changed flag loads the image again.
    void SetGrayScale(bool grey);

    // Loads the image from the file (names with either separator and any letter case are
    // found); true when an image was loaded. A failed import keeps its error number and the
    // file's first line.
    bool LoadPicture();
    // Imports the file into the image; 0 on success, -1 on failure.
    int ImportPicture(const QString &path, bool grey);
    // A bitmap picture's image copied into the given one; otherwise it is left alone.
    void CopyToBitmap(QImage &bitmap) const;
    // Frees the image; it is loaded again by its next user.
    void ReleaseHandle();
    // Draws the loaded image (bitmap or metafile) stretched onto the target; nothing when no
    // image is loaded.
    void Draw(QPainter &painter, const QRectF &target) const;

    Kind ImageKind() const { return m_kind; }
    // The bitmap of a bitmap picture (null for a metafile).
    const QImage &Image() const { return m_image; }
    // The metafile of a metafile picture and its placement box from the file's header.
    const TKX_Metafile &Metafile() const { return m_metafile; }
    const TKX_PlacementBox &PlacementBox() const { return m_placementBox; }
    bool Loaded() const { return m_loaded; }
    double AspectRatio() const { return m_aspectRatio; }
    qint64 FileSize() const { return m_fileSize; }
    int ImportError() const { return m_importError; }
    QString FileHeader() const { return m_fileHeader; }
    // The message the picture dialog shows for a failed import.
    QString ImportErrorText() const;

private:
    TKX_GraphicList *m_list;
    Kind m_kind = gkBitmap;
    double m_aspectRatio = 1.0;
    qint64 m_fileSize = 0;
    QImage m_image;
    TKX_Metafile m_metafile;
    TKX_PlacementBox m_placementBox;
    int m_importError = 0;
    QString m_fileHeader;
    bool m_loaded = false;
};
