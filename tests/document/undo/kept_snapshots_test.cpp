#include "document/undo/kept_snapshots.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace
{

QByteArray Bytes(qsizetype size, char fill = 'x')
{
    return QByteArray(size, fill);
}

// Which of the candidates are kept, in the candidates' order, looked up without counting as a use.
QStringList KeptNames(const TKX_KeptSnapshots &kept, const QStringList &candidates)
{
    QStringList names;
    for (const QString &name : candidates) {
        TKX_KeptSnapshots copy = kept;
        if (copy.Find(name))
            names.append(name);
    }
    return names;
}

} // namespace

// Each case keeps snapshots of the sizes given in turn (a name used again replaces its bytes;
// a size of -1 finds the name instead) in a budget of 10 bytes.
TEST(KeptSnapshotsTest, KeepsTheLatestUsedSnapshotsThatFitTheBudget)
{
    struct Step {
        const char *name;
        qsizetype size;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        QStringList kept;
        qsizetype keptBytes;
    };
    const std::vector<Case> cases{
        {"all fit", {{"a", 3}, {"b", 3}, {"c", 4}}, {"a", "b", "c"}, 10},
        {"the oldest makes room", {{"a", 3}, {"b", 3}, {"c", 5}}, {"b", "c"}, 8},
        {"several make room", {{"a", 3}, {"b", 3}, {"c", 9}}, {"c"}, 9},
        {"a found one counts as used", {{"a", 3}, {"b", 3}, {"a", -1}, {"c", 5}}, {"a", "c"}, 8},
        {"a name again replaces its bytes", {{"a", 3}, {"b", 3}, {"a", 7}}, {"a", "b"}, 10},
        {"one larger than the budget is not kept", {{"a", 3}, {"b", 11}}, {"a"}, 3},
        {"nor is an empty one", {{"a", 3}, {"b", 0}}, {"a"}, 3},
        {"a name kept larger than the budget is forgotten", {{"a", 3}, {"a", 11}}, {}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        TKX_KeptSnapshots kept(10);
        for (const Step &step : test.steps) {
            if (step.size < 0)
                kept.Find(QString::fromLatin1(step.name));
            else
                kept.Keep(QString::fromLatin1(step.name), Bytes(step.size, step.name[0]));
        }
        EXPECT_EQ(KeptNames(kept, {"a", "b", "c"}), test.kept);
        EXPECT_EQ(kept.KeptBytes(), test.keptBytes);
        EXPECT_EQ(kept.Count(), std::size_t(test.kept.size()));
    }
}

TEST(KeptSnapshotsTest, FindGivesTheBytesKeptLastUnderTheNameAndForgetDropsThem)
{
    TKX_KeptSnapshots kept(100);
    kept.Keep(QStringLiteral("Bau.001"), "erste");
    kept.Keep(QStringLiteral("Bau.002"), "zweite");
    kept.Keep(QStringLiteral("Bau.001"), "dritte");
    ASSERT_NE(kept.Find(QStringLiteral("Bau.001")), nullptr);
    EXPECT_EQ(*kept.Find(QStringLiteral("Bau.001")), QByteArray("dritte"));
    EXPECT_EQ(*kept.Find(QStringLiteral("Bau.002")), QByteArray("zweite"));
    EXPECT_EQ(kept.Find(QStringLiteral("Bau.003")), nullptr);

    kept.Forget(QStringLiteral("Bau.001"));
    EXPECT_EQ(kept.Find(QStringLiteral("Bau.001")), nullptr);
    EXPECT_EQ(kept.KeptBytes(), 6);
    kept.Forget(QStringLiteral("Bau.003"));
    EXPECT_EQ(kept.Count(), 1u);
    kept.Clear();
    EXPECT_EQ(kept.Find(QStringLiteral("Bau.002")), nullptr);
    EXPECT_EQ(kept.KeptBytes(), 0);
}

// The kept bytes are the caller's, shared: keeping a snapshot copies nothing.
TEST(KeptSnapshotsTest, KeptBytesShareTheCallersData)
{
    const QByteArray bytes = Bytes(1000);
    TKX_KeptSnapshots kept(2000);
    kept.Keep(QStringLiteral("Bau.001"), bytes);
    EXPECT_EQ(kept.Find(QStringLiteral("Bau.001"))->constData(), bytes.constData());
}

// A snapshot handed over in slices counts with their sizes together and is found joined, also
// after the slices it shares with another were replaced there.
TEST(KeptSnapshotsTest, ASnapshotInSlicesCountsWholeAndIsFoundJoined)
{
    TKX_KeptSnapshots kept(10);
    const QList<QByteArray> first{"[Kopf]", "A1", "B1"};
    QList<QByteArray> second = first;
    second[2] = "B2";
    kept.Keep(QStringLiteral("Bau.001"), first);
    EXPECT_EQ(kept.KeptBytes(), 10);
    kept.Keep(QStringLiteral("Bau.002"), QList<QByteArray>{"C"});
    EXPECT_EQ(kept.Count(), 1u) << "the first no longer fits beside the second";
    kept.Keep(QStringLiteral("Bau.001"), second);
    ASSERT_NE(kept.Find(QStringLiteral("Bau.001")), nullptr);
    EXPECT_EQ(*kept.Find(QStringLiteral("Bau.001")), QByteArray("[Kopf]A1B2"));
    EXPECT_EQ(kept.KeptBytes(), 10);
    EXPECT_EQ(TKX_KeptSnapshots::Joined(first), QByteArray("[Kopf]A1B1"));
    EXPECT_EQ(TKX_KeptSnapshots::SizeOf({}), 0);
}
