// The plan header: the type of a file from its first lines and the [Projektkopf] section of a
// plan file, read without loading the plan.

#include "fuzz_support.h"

#include "document/plan/plan_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("FUZZ.KVD"), InputBytes(data, size));
    TKX_PlanHeader header;
    header.CheckFileType(path);
    header.SetFileName(path);
    header.ReadHeader();
    return 0;
}
