// Crew-planning files, read as the crew-plan import reads them: a file is read whole or not at
// all, a refusal names its fault, and values not taken are told only of a file that was read.

#include "fuzz_support.h"

#include "exchange/crew_plan_file.h"
#include "foundation/date_helpers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    TKX_KolonnenPlanung planning;
    const int result = planning.LoadFromBytes(bytes);
    if (result != 0 && result != -2)
        std::abort();
    if ((result == 0) != planning.Error().isEmpty())
        std::abort();
    if (result != 0 && planning.Count() != 0)
        std::abort();
    if (result != 0 && !planning.Faults().isEmpty())
        std::abort();
    // A project has both dates, the end not before the start, inside the planning's span; or
    // none.
    for (const TKX_Unternehmer &contractor : planning.Items())
        for (const TKX_Kolonne &crew : contractor.Kolonnen)
            for (const TKX_KolProjekt &project : crew.Projekte) {
                if ((project.Start == 0) != (project.Ende == 0))
                    std::abort();
                if (project.Start == 0)
                    continue;
                if (DateOf(project.Ende) < DateOf(project.Start) || project.Start < planning.EarliestStart() ||
                    project.Ende > planning.LatestEnd())
                    std::abort();
            }
    return 0;
}
