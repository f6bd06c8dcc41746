#include "document/bars/value_font.h"

#include "foundation/conversion_helpers.h"

#include <QHash>

#include <mutex>

namespace
{

struct FontKey {
    QString name;
    int size;
    TColor color;
    int style;
    bool operator==(const FontKey &other) const
    {
        return size == other.size && color == other.color && style == other.style && name == other.name;
    }
};

size_t qHash(const FontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.size, key.color, key.style);
}

// Every font some value holds, by its parts. Fonts are looked up under the lock and freed
// under it, so that a lookup never hands out a font whose last holder is letting it go.
struct FontTable {
    std::mutex lock;
    QHash<FontKey, const TKX_ValueFont *> fonts;
};

FontTable &Table()
{
    // Never destroyed: values held by static objects may let their fonts go at exit.
    static FontTable *table = new FontTable;
    return *table;
}

} // namespace

TKX_ValueFont::TKX_ValueFont(const QString &name, int size, TColor color, int style)
    : m_name(name), m_size(size), m_color(color), m_style(style),
      m_tag(MakeFontTag(QString(), name, size, color, style))
{
}

TKX_ValueFontRef TKX_ValueFontRef::Of(const QString &name, int size, TColor color, int style)
{
    style &= 0xFF; // a value keeps its style bits in one byte
    if (name.isEmpty() && size == 0 && color == 0 && style == 0)
        return {};
    // The fonts looked up last, without the lock: loading a plan asks for the same one or two
    // fonts for every value.
    constexpr int kKept = 4;
    thread_local TKX_ValueFontRef kept[kKept];
    thread_local int next = 0;
    for (const TKX_ValueFontRef &known : kept)
        if (known.m_font && known.m_font->Style() == style && known.m_font->Size() == size &&
            known.m_font->Color() == color && known.m_font->Name() == name)
            return known;
    FontTable &table = Table();
    const TKX_ValueFont *font = nullptr;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const FontKey key{name, size, color, style};
        const TKX_ValueFont *&entry = table.fonts[key];
        if (!entry)
            entry = new TKX_ValueFont(name, size, color, style);
        font = entry;
        font->m_holders.fetch_add(1, std::memory_order_relaxed);
    }
    TKX_ValueFontRef result(font);
    kept[next] = result;
    next = (next + 1) % kKept;
    return result;
}

TKX_ValueFontRef::TKX_ValueFontRef(const TKX_ValueFontRef &other) noexcept : m_font(other.m_font)
{
    if (m_font)
        m_font->m_holders.fetch_add(1, std::memory_order_relaxed);
}

TKX_ValueFontRef &TKX_ValueFontRef::operator=(const TKX_ValueFontRef &other) noexcept
{
    if (m_font != other.m_font) {
        if (other.m_font)
            other.m_font->m_holders.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_font = other.m_font;
    }
    return *this;
}

TKX_ValueFontRef &TKX_ValueFontRef::operator=(TKX_ValueFontRef &&other) noexcept
{
    if (this != &other) {
        Release();
        m_font = other.m_font;
        other.m_font = nullptr;
    }
    return *this;
}

const QString &TKX_ValueFontRef::Name() const
{
    static const QString none;
    return m_font ? m_font->Name() : none;
}

const QString &TKX_ValueFontRef::Tag() const
{
    static const QString none = MakeFontTag(QString(), QString(), 0, 0, 0);
    return m_font ? m_font->Tag() : none;
}

void TKX_ValueFontRef::Release() noexcept
{
    const TKX_ValueFont *font = m_font;
    if (!font)
        return;
    m_font = nullptr;
    // While others hold the font, one holder less is all; the last holder takes the lock, so
    // that no lookup finds the font between the count reaching 0 and its removal.
    int holders = font->m_holders.load(std::memory_order_relaxed);
    while (holders > 1)
        if (font->m_holders.compare_exchange_weak(holders, holders - 1, std::memory_order_acq_rel))
            return;
    FontTable &table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (font->m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        table.fonts.remove(FontKey{font->Name(), font->Size(), font->Color(), font->Style()});
        delete font;
    }
}
