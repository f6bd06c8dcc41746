#pragma once

#include "document/plan/plan_header.h"
#include "document/profiles/profil_header.h"
#include "foundation/temp_files.h"

// The plan header of a left-over group's newest undo snapshot and the header of the profile
// that plan names, which the recovery shows beside the group (title, period, profile type).
class TKX_TempFilePlanHeaders : public TKX_TempFileHeaders
{
public:
    TKX_PlanHeader PlanHeader;
    TKX_ProfilHeader ProfilHeader;
    // The snapshot's plan header could be read; otherwise both headers keep their defaults.
    bool HeaderRead = false;

    // The reader a TKX_TempFileList is given: the plan header reads the group's newest snapshot;
    // when that succeeds, the profile header reads the profile the plan names, looked up by its
    // file name in the list's ProfileFolder (a stored path cannot lead elsewhere; without a
    // folder nothing is read), and the group's icon becomes the profile's.
    static void Read(TKX_TempFileParent &group);
    // The headers Read gave a group; null for a group read without them.
    static const TKX_TempFilePlanHeaders *Of(const TKX_TempFileParent &group);
};
