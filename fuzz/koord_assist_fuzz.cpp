// The coordination assistant's tables, read from the bars of a health-and-safety plan (their
// trade, activity, hazard and solution values and coordination symbol texts): the plan is read
// from the input with the shipped health-and-safety profile, the tables made from it with and without activities, and written back into it.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_reader.h"
#include "shell/sige_coordination.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_BarDocument document;
    document.LoadProfile(QStringLiteral(KORVINA_DATA_DIR "/SysData/!SIGEPLN.KVF"));
    TKX_PlanFileReader(document).ReadPlanBytes(InputBytes(data, size));
    for (const bool withActivities : {true, false}) {
        TKX_KoordAssistTables tables;
        tables.Load(document, withActivities);
        tables.Tree(true);
        tables.Tree(false);
        for (const TKX_KoordTradeRow *row : tables.CoordinatedRows())
            tables.RowsOfFacility(row->Loesung, row->Gefahr, row->Taetigkeit);
        tables.SymbolCount();
        tables.WriteToPlan(document);
    }
    return 0;
}
