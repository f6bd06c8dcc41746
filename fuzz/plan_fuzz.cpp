// The plan file: a whole plan read into a new document, with its layers, rows, bars and links.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_file.h"
#include "foundation/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_BarDocument document;
    TKX_PlanFile(document).ReadPlan(SplitTextLines(InputText(data, size)));
    return 0;
}
