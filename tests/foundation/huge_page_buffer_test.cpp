#include "foundation/huge_page_buffer.h"

#include "common/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HugePageBuffer, ReadsWholeFilesOfAnySize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray large(3 * 1024 * 1024 + 5, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 % 251);
    for (const QByteArray &bytes : {large, QByteArray("[System]\r\n\x80"), QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("file%1").arg(bytes.size()));
        ASSERT_TRUE(testsupport::writeFileBytes(path, bytes));
        const auto read = TKX_HugePageBuffer::ReadFile(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Size(), size_t(bytes.size()));
        EXPECT_EQ(read->Bytes(), QByteArrayView(bytes));
    }
    EXPECT_FALSE(TKX_HugePageBuffer::ReadFile(dir.filePath(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(TKX_HugePageBuffer::ReadFile(dir.path()).has_value());
}

TEST(HugePageBuffer, BlocksAreWholeAndMoveTheirOwnership)
{
    for (const std::size_t size : {std::size_t(100), std::size_t(5 * 1024 * 1024 + 3)}) {
        TKX_HugePageBuffer buffer(size);
        ASSERT_NE(buffer.Data(), nullptr);
        buffer.Data()[0] = 'a';
        buffer.Data()[size - 1] = 'z';
        TKX_HugePageBuffer moved(std::move(buffer));
        EXPECT_EQ(buffer.Data(), nullptr);
        EXPECT_EQ(buffer.Size(), 0u);
        EXPECT_EQ(moved.Size(), size);
        EXPECT_EQ(moved.Data()[0], 'a');
        EXPECT_EQ(moved.Data()[size - 1], 'z');
        TKX_HugePageBuffer other(64);
        other = std::move(moved);
        EXPECT_EQ(other.Data()[size - 1], 'z');
    }
    EXPECT_EQ(TKX_HugePageBuffer(0).Data(), nullptr);
}
