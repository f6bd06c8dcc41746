// The plan header: the type of a file from its first lines and the [Projektkopf] section of a
// plan file, read without loading the plan; then read by a header attached to a document, as the
// plan window reads it (the document takes its frame and builds its days), and the plan loaded
// into that document with the header attached.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/plan/plan_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("FUZZ.KVD"), InputBytes(data, size));
    TKX_PlanHeader header;
    header.CheckFileType(path);
    header.SetFileName(path);
    header.ReadHeader();

    TKX_BarDocument document;
    TKX_PlanHeader attached;
    document.SetPlanHeader(&attached);
    attached.SetFileName(path);
    if (attached.ReadHeader() == 0)
        TKX_PlanFileReader(document).LoadFromFile(path);
    document.SetPlanHeader(nullptr);
    return 0;
}
