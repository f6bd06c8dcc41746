#include "document/planfile/temp_file_headers.h"

#include "foundation/file_lookup.h"
#include "foundation/path_macros.h"

void TKX_TempFilePlanHeaders::Read(TKX_TempFileParent &group)
{
    auto headers = std::make_unique<TKX_TempFilePlanHeaders>();
    headers->PlanHeader.SetFileName(group.LastFilePath());
    headers->HeaderRead = headers->PlanHeader.ReadHeader() == 0;
    const QString folder = group.List() ? group.List()->ProfileFolder : QString();
    // Without a profile folder the name would be looked up in the working folder.
    if (headers->HeaderRead && !folder.isEmpty()) {
        // The snapshot names its profile; only a name in the profile folder is looked at.
        headers->ProfilHeader.SetFileName(ExpandPathMacros(folder, StoredFileName(headers->PlanHeader.ProfileFile())));
        headers->ProfilHeader.ReadHeader();
        group.Icon = headers->ProfilHeader.Icon();
    }
    group.SetHeaders(std::move(headers));
}

const TKX_TempFilePlanHeaders *TKX_TempFilePlanHeaders::Of(const TKX_TempFileParent &group)
{
    return dynamic_cast<const TKX_TempFilePlanHeaders *>(group.Headers());
}
