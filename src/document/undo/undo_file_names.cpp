#include "document/undo/undo_file_names.h"

#include <QHash>

namespace {

struct Claim {
    QString wanted;
    QString granted;
};

QHash<const void *, Claim> &claims()
{
    // Never destroyed: a plan that closes while the program ends still gives its name back.
    static auto *table = new QHash<const void *, Claim>;
    return *table;
}

bool isTaken(const QString &name, const void *except)
{
    for (auto it = claims().cbegin(); it != claims().cend(); ++it)
        if (it.key() != except && it->granted.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString ClaimUndoBaseName(const void *owner, const QString &wanted)
{
    auto it = claims().find(owner);
    if (it != claims().end() && it->wanted.compare(wanted, Qt::CaseInsensitive) == 0)
        return it->granted;
    QString granted = wanted;
    for (int n = 2; isTaken(granted, owner); ++n)
        granted = wanted + QStringLiteral("_%1").arg(n);
    claims().insert(owner, Claim{wanted, granted});
    return granted;
}

void ReleaseUndoBaseName(const void *owner)
{
    claims().remove(owner);
}
