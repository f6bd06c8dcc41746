#pragma once

#include "calendar/day_node.h"
#include "document/core/link_type.h"
#include "document/core/schedule_result.h"
#include "foundation/types.h"

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_LinkNode;

// A bar's side of its links: tests, buffers and the link check the date setters run. The links
// themselves are read through the document's link services (TKX_BarNode::Links).

// Whether one of the bar's outgoing links ends at target.
bool HasOutLinkTo(const TKX_BarNode &bar, const TKX_BarNode *target);
// Whether a chain of links leads from bar (or from a bar that stands for it: one of its
// children, or a group it belongs to) to target.
bool IsReachedFrom(TKX_BarNode &target, const TKX_BarNode *bar);
// Marks the links between members of the group as inner links (while the group moves as one).
void MarkInnerLinks(TKX_BarNode &group, bool on);
// An incoming link with a negative waiting time holds the bar.
bool HasFixingInLink(const TKX_BarNode &bar);
bool HasNegativeInLink(const TKX_BarNode &bar, const TKX_LinkNode *link);
// A link's float in working days (a link counted in minutes in days of the bar's end day).
int LinkFloatInDays(const TKX_BarNode &bar, const TKX_LinkNode &link);
// The least float of the outgoing links (0 without any), and its duration type.
int GetBuffer(const TKX_BarNode &bar);
TKX_DurationType GetBufferDurationType(const TKX_BarNode &bar);
// The least float of the incoming links (0 without any).
int GetInBuffer(const TKX_BarNode &bar);
// The link check of a bar with links, unless the document switched the check off.
void CheckLinks(TKX_BarNode &bar);
void SetInLinksAutoBuffer(TKX_BarNode &bar, bool on);
void SetOutLinksAutoBuffer(TKX_BarNode &bar, bool on);
// The start that keeps the float of the incoming links before end (start itself without links).
TDateTime StartBeforeInBuffer(const TKX_BarNode &bar, TDateTime start, TDateTime end);
// The plan's day list shows one of the time rows.
bool IsTimeScale(const TKX_BarNode &bar, int scales);

// Creates links of a type with waiting time 0 between consecutive bars of the list (backwards
// when not forward), with the link check off while they are made.
void ChainLinks(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type, bool forward);
// ChainLinks, then the links of the active layer place its bars: done, or refused.
TKX_ScheduleResult ChainBars(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, TKX_LinkType type,
                             bool forward);
