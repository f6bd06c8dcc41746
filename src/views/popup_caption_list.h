#pragma once

#include "views/chart_command.h"

#include <functional>
#include <memory>
#include <vector>

class TKX_BarNode;
class TKX_ColBookMark;
class TKX_RowBookMark;

class TKX_PopupCaptionList;

// One entry of a chart command table: a command and the handler that runs it with the command's
// parameters.
class TKX_PopupCaptionObject
{
public:
    using Handler = std::function<void(const TKX_ChartCommandParameters &parameters)>;
    TKX_PopupCaptionObject(TKX_PopupCaptionList *owner, TKX_ChartCommand code, Handler handler)
        : m_owner(owner), m_code(code), m_handler(std::move(handler))
    {
    }

    TKX_PopupCaptionList *Owner() const { return m_owner; }
    TKX_ChartCommand Code() const { return m_code; }
    const Handler &CommandHandler() const { return m_handler; }
    // Runs the handler, when there is one.
    void Execute(const TKX_ChartCommandParameters &parameters = {}) const;

private:
    TKX_PopupCaptionList *m_owner;
    TKX_ChartCommand m_code;
    Handler m_handler;
};

// One command table of the chart (edit, chart, row, grouping and ruler commands) with the
// context of the popup that was opened last: the bar, the column bookmark of the day and the
// row bookmark of the row it was opened on. The chart fills the context and fires OnPopup.
class TKX_PopupCaptionList
{
public:
    TKX_PopupCaptionList() = default;
    TKX_PopupCaptionList(const TKX_PopupCaptionList &) = delete;
    TKX_PopupCaptionList &operator=(const TKX_PopupCaptionList &) = delete;

    void AddCommand(TKX_ChartCommand code, TKX_PopupCaptionObject::Handler handler);
    // The last entry with the code; null when none (a caller must not run through it then).
    TKX_PopupCaptionObject *FindByCode(TKX_ChartCommand code) const;
    int Count() const { return int(m_items.size()); }
    TKX_PopupCaptionObject *Item(int index) const { return m_items[size_t(index)].get(); }
    // Frees the entries from the last to the first.
    void Clear();

    // ---- popup context ----
    std::function<void(int x, int y)> OnPopup;
    TKX_BarNode *PopupBar = nullptr;
    int PopupValue = 0;
    TKX_ColBookMark *PopupColBookMark = nullptr;
    TKX_RowBookMark *PopupRowBookMark = nullptr;

private:
    std::vector<std::unique_ptr<TKX_PopupCaptionObject>> m_items;
};
