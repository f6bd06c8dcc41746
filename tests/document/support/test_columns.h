#pragma once

#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"

#include <QString>

#include <initializer_list>
#include <utility>

// Adds profile columns by name and link kind (13 activity, 1 start, 2 end, 3 duration, ...).
inline void AddTestColumns(TKX_BarDocument &document, std::initializer_list<std::pair<const char *, int>> columns)
{
    for (const auto &[name, link] : columns) {
        TKX_NewColumn column;
        column.Name = QString::fromLatin1(name);
        column.Position = -1;
        column.Link = link;
        document.Profile().AddField(column);
    }
}
