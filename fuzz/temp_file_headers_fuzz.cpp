// A left-over undo snapshot as the recovery lists it: its plan header, and the header of the
// profile it names, looked up in the profile folder (where the input stands as a profile too).

#include "fuzz_support.h"

#include "document/planfile/temp_file_headers.h"
#include "foundation/temp_files.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString folder = ScratchFolder();
    QDir(folder).mkpath(QStringLiteral("Temp"));
    QDir(folder).mkpath(QStringLiteral("SysData"));
    for (const char *name : {"Temp/Bau.001", "SysData/FUZZ.KVF"}) {
        QFile file(folder + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    TKX_TempFileList list;
    list.ProfileFolder = folder + QStringLiteral("SysData");
    list.ReadHeaders = &TKX_TempFilePlanHeaders::Read;
    list.ScanFolder(folder + QStringLiteral("Temp"));
    for (int i = 0; i < list.Count(); ++i)
        TKX_TempFilePlanHeaders::Of(*list.GetParent(i));
    return 0;
}
