#pragma once

#include <QImage>
#include <QString>

class TKX_Metafile;

// Reads picture files for the plan's pictures and the print forms' logos: Windows and enhanced
// metafiles through our own metafile reader, every other format through Qt's image readers.
// Only regular files of bounded size are opened, and Qt's image allocation limit is set, so
// that no file can make the program allocate without bound.
class TKX_PictureImporter
{
public:
    // Error numbers of an import (0: none).
    enum Error : int {
        ieNone = 0,
        ieNoFile = 1,   // missing, not a regular file, or not readable
        ieTooLarge = 2, // larger than MaxFileBytes
        ieUnknownFormat = 3,
        ieDamaged = 4, // a known format with data that cannot be read
        ieOther = 5,
    };

    // Largest picture file read, and the allocation limit given to Qt's readers (megabytes).
    static constexpr qint64 MaxFileBytes = 128LL * 1024 * 1024;
    static constexpr int AllocationLimitMB = 256;

    // Reads the file into a 24-bit image (in grey when asked), or a metafile into the metafile;
    // answers the error number. Without a metafile to fill, metafiles are an unknown format.
    static int Import(const QString &path, bool grey, QImage &image, TKX_Metafile *metafile = nullptr);
    // The first non-empty line of the file's beginning as text, for the import error message.
    static QString FileHeader(const QString &path);
    // Size of the regular file at the path; -1 when there is none.
    static qint64 FileSize(const QString &path);
};
