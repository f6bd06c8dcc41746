// The tips file (tip of the day): the next tip's index and the tips with their titles and line
// marks, read and written back with the index.

#include "fuzz_support.h"

#include "foundation/tip_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("TIPS.TXT"), InputBytes(data, size));
    TKX_TipList tips(path);
    tips.Load();
    for (int i = 0; i < tips.Count(); ++i)
        tips.GetItem(i);
    tips.NextIndex = tips.Count() > 0 ? (tips.NextIndex + 1) % tips.Count() : -1;
    return 0;
}
