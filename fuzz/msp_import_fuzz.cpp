// Scheduling databases, read and built into a plan as the database import does: a damaged file
// is refused with a reason, a readable one becomes a plan however odd its tables and values;
// nothing crashes or hangs.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_scheduler.h"
#include "exchange/msp_import.h"
#include "platform/jet_database.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    TKX_JetDatabase db;
    QString error;
    if (!TKX_ReadJetDatabase(WriteInputFile(QStringLiteral("input.mdb"), bytes), db, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    TKX_BarDocument document;
    document.SetDataFolder(ScratchFolder());
    document.LinkScheduler().InstallServices();
    TKX_MspImport importer(document, db);
    // The last project of the file, so that a choice other than the preset one is read too.
    importer.onMDBProjects = [](int &id, const QStringList &projects) {
        if (!projects.isEmpty())
            id = projects.back().section(u';', 0, 0).toInt();
    };
    const TKX_MspImport::Result result = importer.Run();
    if (result == TKX_MspImport::Cancelled)
        std::abort();
    // However the import ended, it gives the link checks back.
    if (!document.LinkValidation())
        std::abort();
    document.Recalculate(true);
    document.RebuildGrid();
    // Rows come only from the file's own task numbers, bounded.
    if (document.RowCount() > 100000)
        std::abort();
    return 0;
}
