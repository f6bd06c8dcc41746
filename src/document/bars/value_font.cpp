#include "document/bars/value_font.h"

#include "foundation/conversion_helpers.h"

#include <QHash>

#include <bit>
#include <mutex>
#include <vector>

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

// Where the font of a number stands: number n in block k = bit_width(n + 63) - 7, at
// n + 63 - (64 << k). Block k holds 64 << k numbers, so a few blocks hold all numbers given.
constexpr int kBlocks = 27;
constexpr std::uint64_t kFirstBlock = 64;

struct Place {
    int block;
    std::uint64_t at;
};

Place PlaceOf(quint32 number)
{
    const std::uint64_t n = std::uint64_t(number) + kFirstBlock - 1;
    const int block = int(std::bit_width(n)) - 7;
    return {block, n - (kFirstBlock << block)};
}

// Every font some value holds, by its parts and by its number. Fonts are looked up under the
// lock and freed under it, so that a lookup never hands out a font whose last holder is letting
// it go. A font is found by its number without the lock: blocks are made under it and stay
// where they are until the program ends, and a number's place is written before the number is
// handed out.
struct FontTable {
    std::mutex lock;
    QHash<FontKey, const TKX_ValueFont *> fonts;
    std::atomic<std::atomic<const TKX_ValueFont *> *> blocks[kBlocks] = {};
    quint32 next = 1;
    std::vector<quint32> freed;

    std::atomic<const TKX_ValueFont *> &Slot(quint32 number)
    {
        const Place place = PlaceOf(number);
        return blocks[place.block].load(std::memory_order_acquire)[place.at];
    }

    // A number for a new font, its place made (under the lock). Every held font holds a value's
    // worth of memory at least, so the numbers of 32 bits do not run out.
    quint32 TakeNumber()
    {
        if (!freed.empty()) {
            const quint32 number = freed.back();
            freed.pop_back();
            return number;
        }
        const quint32 number = next++;
        const Place place = PlaceOf(number);
        if (!blocks[place.block].load(std::memory_order_relaxed)) {
            const std::uint64_t size = kFirstBlock << place.block;
            auto *block = new std::atomic<const TKX_ValueFont *>[size];
            for (std::uint64_t i = 0; i < size; ++i)
                block[i].store(nullptr, std::memory_order_relaxed);
            blocks[place.block].store(block, std::memory_order_release);
        }
        return number;
    }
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
    for (const TKX_ValueFontRef &known : kept) {
        const TKX_ValueFont *font = known.Font();
        if (font && font->Style() == style && font->Size() == size && font->Color() == color &&
            font->Name() == name)
            return known;
    }
    FontTable &table = Table();
    const TKX_ValueFont *font = nullptr;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const FontKey key{name, size, color, style};
        const TKX_ValueFont *&entry = table.fonts[key];
        if (!entry) {
            auto *made = new TKX_ValueFont(name, size, color, style);
            made->m_number = table.TakeNumber();
            table.Slot(made->m_number).store(made, std::memory_order_release);
            entry = made;
        }
        font = entry;
        font->m_holders.fetch_add(1, std::memory_order_relaxed);
    }
    TKX_ValueFontRef result(font);
    kept[next] = result;
    next = (next + 1) % kKept;
    return result;
}

const TKX_ValueFont *TKX_ValueFontRef::Font() const
{
    return m_number ? Table().Slot(m_number).load(std::memory_order_acquire) : nullptr;
}

namespace
{
thread_local TKX_ValueFontHolderBatch *t_holderBatch = nullptr;
} // namespace

TKX_ValueFontHolderBatch::TKX_ValueFontHolderBatch() : m_outer(t_holderBatch)
{
    t_holderBatch = this;
}

TKX_ValueFontHolderBatch::~TKX_ValueFontHolderBatch()
{
    t_holderBatch = m_outer;
    for (const Entry &entry : m_entries) {
        if (entry.pending > 0)
            entry.font->m_holders.fetch_add(entry.pending, std::memory_order_relaxed);
        // The batch's own hold, which kept the font alive, goes like any other.
        TKX_ValueFontRef anchor(entry.font);
    }
}

void TKX_ValueFontHolderBatch::Hold(const TKX_ValueFont *font)
{
    for (Entry &entry : m_entries)
        if (entry.font == font) {
            ++entry.pending;
            return;
        }
    // The first time: the batch itself holds the font, so that no holder let go elsewhere can
    // free it while holders are counted here.
    m_entries.push_back({font, 1});
    font->m_holders.fetch_add(1, std::memory_order_relaxed);
}

bool TKX_ValueFontHolderBatch::Release(const TKX_ValueFont *font)
{
    for (Entry &entry : m_entries)
        if (entry.font == font) {
            if (entry.pending == 0)
                return false;
            --entry.pending;
            return true;
        }
    return false;
}

void TKX_ValueFontRef::Hold(const TKX_ValueFont *font) noexcept
{
    if (!font)
        return;
    if (t_holderBatch) {
        try {
            t_holderBatch->Hold(font);
            return;
        } catch (const std::bad_alloc &) {
            // Counted on the font itself instead.
        }
    }
    font->m_holders.fetch_add(1, std::memory_order_relaxed);
}

TKX_ValueFontRef::TKX_ValueFontRef(const TKX_ValueFontRef &other) noexcept : m_number(other.m_number)
{
    Hold(Font());
}

TKX_ValueFontRef &TKX_ValueFontRef::operator=(const TKX_ValueFontRef &other) noexcept
{
    if (m_number != other.m_number) {
        Hold(other.Font());
        Release();
        m_number = other.m_number;
    }
    return *this;
}

TKX_ValueFontRef &TKX_ValueFontRef::operator=(TKX_ValueFontRef &&other) noexcept
{
    if (this != &other) {
        Release();
        m_number = other.m_number;
        other.m_number = 0;
    }
    return *this;
}

const QString &TKX_ValueFontRef::Name() const
{
    static const QString none;
    const TKX_ValueFont *font = Font();
    return font ? font->Name() : none;
}

int TKX_ValueFontRef::Holders() const
{
    const TKX_ValueFont *font = Font();
    return font ? font->m_holders.load(std::memory_order_relaxed) : 0;
}

const QString &TKX_ValueFontRef::Tag() const
{
    static const QString none = MakeFontTag(QString(), QString(), 0, 0, 0);
    const TKX_ValueFont *font = Font();
    return font ? font->Tag() : none;
}

void TKX_ValueFontRef::Release() noexcept
{
    const TKX_ValueFont *font = Font();
    if (!font)
        return;
    m_number = 0;
    if (t_holderBatch && t_holderBatch->Release(font))
        return;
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
        table.Slot(font->m_number).store(nullptr, std::memory_order_relaxed);
        table.freed.push_back(font->m_number);
        delete font;
    }
}
