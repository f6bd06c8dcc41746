/*
 * Makes the strip and icon of a symbol text once and hands out the same entry afterwards.
 * GetBitmap asks the upper-case hash first; on a miss it paints both pictures, enters them in the
 * hash and gives the entry to the list, which owns it.
 */
#include "foundation/koord_bitmap_list.h"

#include "foundation/koord_symbol.h"

#include <QPainter>

namespace
{

constexpr int SymbolSize = 14;
constexpr int SlotWidth = 16;
constexpr TColor SymbolPen = 0x808080;

} // namespace

const TKX_KoordBitmap *TKX_KoordBitmapList::FindBitmap(const QString &text) const
{
    return m_byUpperText.value(text.toUpper(), nullptr);
}

const TKX_KoordBitmap *TKX_KoordBitmapList::GetBitmap(const QString &text)
{
    if (const TKX_KoordBitmap *cached = FindBitmap(text))
        return cached;
    auto entry = std::make_unique<TKX_KoordBitmap>();
    entry->Text = text;
    entry->Strip = QImage(5 * SlotWidth, SlotWidth, QImage::Format_ARGB32);
    entry->Strip.fill(Qt::transparent);
    entry->Icon = QImage(SlotWidth, SlotWidth, QImage::Format_RGB32);
    entry->Icon.fill(Qt::white);

    TKX_KoordSymbol strip = TKX_KoordSymbol::CreateFromSpec(text, SymbolPen, SymbolSize);
    strip.SetTop(1);
    // The square's slot begins at 0, so it is set in by one pixel; the other shapes start at their
    // slot's edge, a circle (3) at 3 * 16 = 48.
    strip.SetLeft(strip.Shape() == ksQuadrat ? 1 : strip.Shape() * SlotWidth);
    {
        QPainter painter(&entry->Strip);
        strip.Paint(painter, strip.BrushColor());
    }
    TKX_KoordSymbol icon = TKX_KoordSymbol::CreateFromSpec(text, SymbolPen, SymbolSize);
    icon.SetTop(1);
    icon.SetLeft(1);
    {
        QPainter painter(&entry->Icon);
        icon.Paint(painter, icon.BrushColor());
    }
    // The hash's plain pointer stays good because moving the unique_ptr or growing the list does
    // not move the entry itself.
    m_byUpperText.insert(text.toUpper(), entry.get());
    m_items.push_back(std::move(entry));
    return m_items.back().get();
}
