#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// One cached coordination symbol: the text it was made from, an 80 x 16 strip with the symbol in
// the 16-pixel slot of its shape (the rest transparent) and a 16 x 16 icon.
struct TKX_KoordBitmap {
    QString Text;
    QImage Strip;
    QImage Icon;
};

// The cache of coordination symbols that the activity table and the printout draw. Texts that
// differ only in letter case share one entry.
class TKX_KoordBitmapList
{
public:
    // The entry made for the text, compared in upper case; null when none.
    const TKX_KoordBitmap *FindBitmap(const QString &text) const;
    // The cached entry, or a new one made and appended.
    const TKX_KoordBitmap *GetBitmap(const QString &text);
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<std::unique_ptr<TKX_KoordBitmap>> m_items;
    QHash<QString, TKX_KoordBitmap *> m_byUpperText;
};
