#include "document/bars/value_font.h"

#include "foundation/conversion_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Equal parts give the one shared font with its tag; no font is the empty reference, whose tag
// names nothing.
TEST(ValueFontTest, EqualFontsAreSharedAndCarryTheirTag)
{
    const TKX_ValueFontRef arial = TKX_ValueFontRef::Of(QStringLiteral("Arial"), 8, 0, 0);
    const TKX_ValueFontRef again = TKX_ValueFontRef::Of(QStringLiteral("Arial"), 8, 0, 0);
    const TKX_ValueFontRef bold = TKX_ValueFontRef::Of(QStringLiteral("Arial"), 8, 0, 1);
    EXPECT_TRUE(arial == again);
    EXPECT_FALSE(arial == bold);
    EXPECT_EQ(arial.Tag(), QStringLiteral("{FONT ;Arial;8;0;}"));
    EXPECT_EQ(bold.Tag(), QStringLiteral("{FONT ;Arial;8;0;fsBold}"));
    EXPECT_EQ(bold.Style(), 1);

    const TKX_ValueFontRef none = TKX_ValueFontRef::Of(QString(), 0, 0, 0);
    EXPECT_TRUE(none == TKX_ValueFontRef());
    EXPECT_TRUE(none.Name().isEmpty());
    EXPECT_EQ(none.Tag(), MakeFontTag(QString(), QString(), 0, 0, 0));
    // A font with no name but a size is a font of its own.
    EXPECT_EQ(TKX_ValueFontRef::Of(QString(), 8, 0, 0).Tag(), QStringLiteral("{FONT ;;8;0;}"));
}

// A font lives while some value holds it, through copies and moves, and is made anew after the
// last holder let it go.
TEST(ValueFontTest, AFontLivesWhileItIsHeld)
{
    // More fonts than are kept for quick lookups, so that the first goes when let go.
    std::vector<TKX_ValueFontRef> many;
    for (int size = 100; size < 120; ++size)
        many.push_back(TKX_ValueFontRef::Of(QStringLiteral("Courier"), size, 7, 2));
    TKX_ValueFontRef copy = many.front();
    TKX_ValueFontRef moved = std::move(many.back());
    many.clear();
    EXPECT_EQ(copy.Size(), 100);
    EXPECT_EQ(copy.Tag(), QStringLiteral("{FONT ;Courier;100;7;fsItalic}"));
    EXPECT_EQ(moved.Size(), 119);
    copy = moved;
    EXPECT_EQ(copy.Size(), 119);
    copy = TKX_ValueFontRef();
    moved = TKX_ValueFontRef();
    const TKX_ValueFontRef made = TKX_ValueFontRef::Of(QStringLiteral("Courier"), 100, 7, 2);
    EXPECT_EQ(made.Tag(), QStringLiteral("{FONT ;Courier;100;7;fsItalic}"));
}

// Many fonts held at once keep their parts, also where fonts let go give their place to new
// ones, and fonts are made and let go on several threads at once.
TEST(ValueFontTest, ManyFontsKeepTheirParts)
{
    auto sizeOf = [](int i) { return 1 + i % 97; };
    auto colorOf = [](int i) { return TColor(i); };
    std::vector<TKX_ValueFontRef> fonts;
    for (int i = 0; i < 1000; ++i)
        fonts.push_back(TKX_ValueFontRef::Of(QStringLiteral("Many"), sizeOf(i), colorOf(i), i % 16));
    for (int i = 0; i < 1000; i += 2)
        fonts[size_t(i)] = TKX_ValueFontRef();
    for (int i = 0; i < 1000; i += 2)
        fonts[size_t(i)] = TKX_ValueFontRef::Of(QStringLiteral("Again"), sizeOf(i), colorOf(i), i % 16);
    for (int i = 0; i < 1000; ++i) {
        const TKX_ValueFontRef &font = fonts[size_t(i)];
        ASSERT_EQ(font.Name(), i % 2 ? QStringLiteral("Many") : QStringLiteral("Again")) << i;
        EXPECT_EQ(font.Size(), sizeOf(i));
        EXPECT_EQ(font.Color(), colorOf(i));
        EXPECT_EQ(font.Style(), i % 16);
        EXPECT_FALSE(i > 0 && font == fonts[size_t(i - 1)]);
    }

    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            std::vector<TKX_ValueFontRef> held;
            for (int i = 0; i < 2000; ++i) {
                const int size = 1 + (i + t * 500) % 700;
                held.push_back(TKX_ValueFontRef::Of(QStringLiteral("Thread"), size, 0, 0));
                if (held.back().Size() != size || held.back().Name() != QStringLiteral("Thread"))
                    ++wrong;
                if (i % 3 == 0)
                    held.erase(held.begin());
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Holders added and let go inside a holder batch reach the font's count when the batch ends, and
// the font lives meanwhile although every holder outside the batches let it go.
TEST(ValueFontTest, HoldersCountedInABatchReachTheFontWhenItEnds)
{
    TKX_ValueFontRef original = TKX_ValueFontRef::Of(QStringLiteral("Batch"), 9, 3, 0);
    // Other fonts looked up after it, so that the quick lookups of this thread no longer hold it.
    for (int size = 1; size <= 8; ++size)
        TKX_ValueFontRef::Of(QStringLiteral("Other"), size, 0, 0);
    ASSERT_EQ(original.Holders(), 1);

    constexpr int kThreads = 4;
    constexpr int kCopies = 1000;
    std::vector<std::vector<TKX_ValueFontRef>> kept(kThreads);
    std::atomic<int> started{0};
    std::atomic<bool> letGo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const TKX_ValueFontHolderBatch batch;
            std::vector<TKX_ValueFontRef> copies(kCopies, original);
            ++started;
            while (!letGo)
                std::this_thread::yield();
            // Half of the copies go again inside the batch, some by assignment.
            for (int i = 0; i < kCopies; i += 2)
                copies[size_t(i)] = i % 4 ? TKX_ValueFontRef() : TKX_ValueFontRef::Of(QStringLiteral("Other"), 1, 0, 0);
            for (int i = 1; i < kCopies; i += 2)
                kept[size_t(t)].push_back(std::move(copies[size_t(i)]));
        });
    while (started < kThreads)
        std::this_thread::yield();
    original = TKX_ValueFontRef();
    letGo = true;
    for (std::thread &thread : threads)
        thread.join();

    const TKX_ValueFontRef &one = kept[0][0];
    EXPECT_EQ(one.Name(), QStringLiteral("Batch"));
    EXPECT_EQ(one.Size(), 9);
    EXPECT_EQ(one.Holders(), kThreads * kCopies / 2);
    // Only the references kept hold it.
    TKX_ValueFontRef survivor = kept[1].back();
    kept.clear();
    EXPECT_EQ(survivor.Holders(), 1);
    EXPECT_EQ(survivor.Color(), 3);
}

} // namespace
