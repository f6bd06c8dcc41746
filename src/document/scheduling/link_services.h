#pragma once

#include "foundation/types.h"

#include <QString>

class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_LinkNode;

// What the bars need from the links between them. The document implements it once its link
// list exists; until then the null services stand in, which behave as a plan without links.
class TKX_LinkServices
{
public:
    virtual ~TKX_LinkServices() = default;

    // ---- reading one link ----
    virtual TKX_BarNode *LinkSource(const TKX_LinkNode &link) const = 0;
    virtual TKX_BarNode *LinkTarget(const TKX_LinkNode &link) const = 0;
    // Signed waiting time; negative holds the target in place.
    virtual int LinkWaitTime(const TKX_LinkNode &link) const = 0;
    // Float of the link, in days of its type or, for a minute link, in minutes.
    virtual int LinkFloat(const TKX_LinkNode &link) const = 0;
    virtual bool LinkCountsMinutes(const TKX_LinkNode &link) const = 0;
    virtual int LinkDurationType(const TKX_LinkNode &link) const = 0;
    // The link leaves its source from the source's start side / reaches its target's start side.
    virtual bool LinkLeavesStartSide(const TKX_LinkNode &link) const = 0;
    virtual bool LinkJoinsStartSide(const TKX_LinkNode &link) const = 0;
    virtual void SetLinkInner(TKX_LinkNode &link, bool inner) = 0;
    virtual void SetLinkAutoBuffer(TKX_LinkNode &link, bool on) = 0;
    // Deletes the link and unhooks it from both bars.
    virtual void DeleteLink(TKX_LinkNode &link) = 0;

    // ---- scheduling ----
    // True while a move with successors runs.
    virtual bool MoveInProgress() const = 0;
    virtual void SetMoveInProgress(bool on) = 0;
    // Re-applies the waiting times of the bar's links, with the conflict guard.
    virtual void CheckLinks(TKX_BarNode &bar) = 0;
    // The layer's link conflict test after an end change; fills the document's link messages.
    virtual bool CheckAllLinks(TKX_CalendarLayer &layer) = 0;
    virtual QString FirstLinkMessage() const = 0;
    // How many of days the bar's end can move later without breaking its successors; reason
    // tells what stopped it.
    virtual int EvaluatePath(TKX_BarNode &bar, int days, QString &reason) = 0;
    // Moves the bar with its children and successors: to date (the new start, or with
    // direction 0 the new end), or by days / minutes when date is 0. mode 2 is an interactive
    // move. Answers the days by which the target was missed (0 when reached).
    virtual int MoveWithSuccessors(TKX_BarNode &bar, int days, int minutes, TDateTime date, int direction,
                                   bool snap, int mode) = 0;
};

// Stand-in for a document without links.
class TKX_NullLinkServices : public TKX_LinkServices
{
public:
    TKX_BarNode *LinkSource(const TKX_LinkNode &) const override { return nullptr; }
    TKX_BarNode *LinkTarget(const TKX_LinkNode &) const override { return nullptr; }
    int LinkWaitTime(const TKX_LinkNode &) const override { return 0; }
    int LinkFloat(const TKX_LinkNode &) const override { return 0; }
    bool LinkCountsMinutes(const TKX_LinkNode &) const override { return false; }
    int LinkDurationType(const TKX_LinkNode &) const override { return 0; }
    bool LinkLeavesStartSide(const TKX_LinkNode &) const override { return false; }
    bool LinkJoinsStartSide(const TKX_LinkNode &) const override { return true; }
    void SetLinkInner(TKX_LinkNode &, bool) override {}
    void SetLinkAutoBuffer(TKX_LinkNode &, bool) override {}
    void DeleteLink(TKX_LinkNode &) override {}
    bool MoveInProgress() const override { return m_moving; }
    void SetMoveInProgress(bool on) override { m_moving = on; }
    void CheckLinks(TKX_BarNode &) override {}
    bool CheckAllLinks(TKX_CalendarLayer &) override { return false; }
    QString FirstLinkMessage() const override { return {}; }
    int EvaluatePath(TKX_BarNode &, int days, QString &) override { return days; }
    int MoveWithSuccessors(TKX_BarNode &, int, int, TDateTime, int, bool, int) override { return 0; }

private:
    bool m_moving = false;
};
