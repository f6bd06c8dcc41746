// The plan file: a whole plan read into a new document, with its layers, rows, bars, links and
// side sections, in any of the versions; then written back in versions 3.0 and 2.0.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_BarDocument document;
    TKX_PlanFileReader(document).ReadPlanBytes(InputBytes(data, size));
    const QString type = QString::fromLatin1(kPlanType);
    TKX_PlanFileWriter(document).WritePlanBytes(type, false);
    TKX_PlanFileWriter(document).WritePlanBytes(type, true);
    return 0;
}
