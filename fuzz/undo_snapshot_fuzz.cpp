// An undo snapshot left in the temporary folder that lists its slices: the input stands as the
// snapshot file and as the piece file its list may name, and is read joined, as the recovery and
// undo read it, then read as a plan in undo mode.

#include "fuzz_support.h"

#include "document/plan/bar_document.h"
#include "document/undo/snapshot_store.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString folder = ScratchFolder();
    for (const char *name : {"Bau.001", "Bau.slices1"}) {
        QFile file(folder + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    const QString snapshot = folder + QStringLiteral("Bau.001");
    TKX_SnapshotStore::IsSliceList(snapshot);
    if (TKX_SnapshotStore::ReadSnapshot(snapshot)) {
        TKX_BarDocument document;
        document.LoadUndoSnapshot(snapshot);
    }
    return 0;
}
