// A plan template (*.kvt) of the system data folder, read by the start assistant's folder scan,
// and written back as the template editor saves it.

#include "fuzz_support.h"

#include "shell/kvt_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("VORLAG1.kvt"), InputBytes(data, size));
    TKX_KVTFileList list;
    list.BaseFolder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    list.LoadFromFolder(list.BaseFolder);
    for (int i = 0; i < list.Count(); ++i) {
        TKX_KVTFile *file = list.GetFile(i);
        file->SetBaseFolder(ScratchFolder());
        file->SetFileName(QString());
        file->SaveToFile();
    }
    return 0;
}
