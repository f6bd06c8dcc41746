#pragma once

#include "foundation/types.h"

#include <QString>

#include <atomic>
#include <vector>

// The font of a column value (name, size, colour, style bits) together with the font tag that
// the value's stored form carries for it. A plan's values use a handful of fonts, so every font
// is held once and shared: a value holds a TKX_ValueFontRef, which counts its holders and frees
// the font when the last one goes. A reference is the font's number, 4 bytes instead of a
// pointer's 8: a plan holds one per column and bar.
class TKX_ValueFont
{
public:
    const QString &Name() const { return m_name; }
    int Size() const { return m_size; }
    TColor Color() const { return m_color; }
    int Style() const { return m_style; }
    // "{FONT ;<name>;<size>;<colour>;<style words>}" as MakeFontTag writes it.
    const QString &Tag() const { return m_tag; }

private:
    friend class TKX_ValueFontRef;
    friend class TKX_ValueFontHolderBatch;
    TKX_ValueFont(const QString &name, int size, TColor color, int style);

    QString m_name;
    int m_size = 0;
    TColor m_color = 0;
    int m_style = 0;
    QString m_tag;
    mutable std::atomic<int> m_holders{0};
    // The font's number while it is held (never 0); freed numbers are given again.
    quint32 m_number = 0;
};

// A shared font; an empty reference stands for no font (empty name, size 0, colour 0, no style).
class TKX_ValueFontRef
{
public:
    TKX_ValueFontRef() = default;
    // The shared font with these parts; an empty name with size, colour and style 0 gives the
    // empty reference.
    static TKX_ValueFontRef Of(const QString &name, int size, TColor color, int style);

    TKX_ValueFontRef(const TKX_ValueFontRef &other) noexcept;
    TKX_ValueFontRef(TKX_ValueFontRef &&other) noexcept : m_number(other.m_number) { other.m_number = 0; }
    TKX_ValueFontRef &operator=(const TKX_ValueFontRef &other) noexcept;
    TKX_ValueFontRef &operator=(TKX_ValueFontRef &&other) noexcept;
    ~TKX_ValueFontRef() { Release(); }

    const QString &Name() const;
    int Size() const
    {
        const TKX_ValueFont *font = Font();
        return font ? font->Size() : 0;
    }
    TColor Color() const
    {
        const TKX_ValueFont *font = Font();
        return font ? font->Color() : 0;
    }
    int Style() const
    {
        const TKX_ValueFont *font = Font();
        return font ? font->Style() : 0;
    }
    const QString &Tag() const;
    // How many references hold the font (0 for none); counts still kept by a holder batch on
    // some thread are not in it yet.
    int Holders() const;

    bool operator==(const TKX_ValueFontRef &other) const { return m_number == other.m_number; }

private:
    friend class TKX_ValueFontHolderBatch;
    explicit TKX_ValueFontRef(const TKX_ValueFont *font) : m_number(font->m_number) {}
    // One holder more for the font (none for null).
    static void Hold(const TKX_ValueFont *font) noexcept;
    // The font of the number; null for none.
    const TKX_ValueFont *Font() const;
    void Release() noexcept;

    quint32 m_number = 0;
};

// While one lives on a thread, the holders that thread adds to fonts and lets go again are
// counted in it, and handed to the fonts' shared counts when it ends: threads that read a plan's
// values side by side would otherwise all write the same one or two counts for nearly every
// value. Every font the thread holds meanwhile stays alive until then. One at a time per thread.
class TKX_ValueFontHolderBatch
{
public:
    TKX_ValueFontHolderBatch();
    ~TKX_ValueFontHolderBatch();
    TKX_ValueFontHolderBatch(const TKX_ValueFontHolderBatch &) = delete;
    TKX_ValueFontHolderBatch &operator=(const TKX_ValueFontHolderBatch &) = delete;

private:
    friend class TKX_ValueFontRef;
    struct Entry {
        const TKX_ValueFont *font;
        int pending; // holders added here and not yet handed over
    };
    // Counts the hold here.
    void Hold(const TKX_ValueFont *font);
    // True when a holder counted here was let go.
    bool Release(const TKX_ValueFont *font);

    std::vector<Entry> m_entries;
    TKX_ValueFontHolderBatch *m_outer;
};
