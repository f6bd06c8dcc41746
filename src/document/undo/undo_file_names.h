#pragma once

#include <QString>

// Undo snapshots of all open plans lie in one folder, named after their plan ("Bau.001", ...).
// Two open plans of the same name (two new plans, or plans of one name from two folders) would
// overwrite each other's snapshots, so each open plan claims its base name; a second claimant
// of a name gets "<name>_2", "<name>_3", ... The names keep the "<name>.<nnn>" form that the
// recovery of left-over snapshots looks for.

// The unique base name for the owner; asking again with the same wanted name gives the same
// answer, asking with another name releases the old claim first.
QString ClaimUndoBaseName(const void *owner, const QString &wanted);

// Gives up the owner's claim (when its plan closes).
void ReleaseUndoBaseName(const void *owner);
