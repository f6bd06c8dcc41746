// Bills of quantities from other programs, read as the import reads them: both passes must
// finish on any bytes, every entry's parent must name an earlier entry, and every damaged line
// must be named.

#include "fuzz_support.h"

#include "exchange/gaeb90_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString path = WriteInputFile(QStringLiteral("input.d83"), bytes);
    TGAEB_ImportItemList list;
    list.IncludeItems = size == 0 || (data[0] & 1) == 0;
    const bool header = list.OpenHeader(path);
    if (!header && list.OpenResult > 0 && list.Problems().isEmpty())
        std::abort();
    if (!header) {
        // The item pass refuses what the header pass refused.
        if (list.LoadItems(path) || list.Count() != 0)
            std::abort();
        return 0;
    }
    if (!list.LoadItems(path))
        std::abort();
    for (int i = 0; i < list.Count(); ++i) {
        const TGAEB_ImportItem *item = list.GetItem(i);
        if (item->Id != i || item->Parent >= i || item->Parent < -1 || item->DurationDays < 1)
            std::abort();
        if (item->Parent >= 0 && !list.HasChildren(item->Parent))
            std::abort();
        item->WholeDays();
    }
    list.SaveCostsPerDay();
    return 0;
}
