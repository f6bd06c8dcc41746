// Measures exports of the SUVA planning programme, read as the import reads them: one item per
// line, and the characters counted are those of the lines.

#include "fuzz_support.h"

#include "exchange/suva_reader.h"

#include "foundation/text_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    TKX_SUVAImportItemList list;
    list.SetExportFile(WriteInputFile(QStringLiteral("input.txt"), bytes));
    if (!list.Exists || list.FileSize != static_cast<qint64>(size))
        std::abort();
    list.LoadItems();
    const QStringList lines = SplitTextLines(DecodeWindows1252(bytes));
    if (list.Count() != lines.size())
        std::abort();
    int characters = 0;
    for (int i = 0; i < list.Count(); ++i) {
        characters += static_cast<int>(lines[i].size());
        const QString &last = list.GetItem(i)->Texts[6];
        if (last.contains(u';') || lines[i].size() < last.size())
            std::abort();
    }
    if (characters != list.CharactersRead)
        std::abort();
    return 0;
}
