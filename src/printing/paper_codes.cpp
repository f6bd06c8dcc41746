/*
 * Both directions go through Qt's table of Windows paper codes, and Custom stands for no match in
 * either of them.
 */
#include "printing/paper_codes.h"

std::optional<QPageSize::PageSizeId> PageSizeOfPaperCode(int paperCode)
{
    if (paperCode <= 0)
        return std::nullopt;
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return id;
}

int PaperCodeOfPageSize(QPageSize::PageSizeId id)
{
    if (id == QPageSize::Custom)
        return 0;
    return QPageSize::windowsId(id);
}
