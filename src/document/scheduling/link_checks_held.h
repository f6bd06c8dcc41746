#pragma once

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;

// Holds the link checks of a document while several bars move as one (the selected bars, a
// group's children, the predecessors a push-back moves): each of them moves by exactly what it
// is given, not once more through the links among them. When the hold ends the checks count
// again, and the links of every bar moved meanwhile are checked once, so that their successors
// outside the moved bars follow as part of the same move. Holds nest; only a hold that found
// the checks counting checks the moved bars at its end, and none after a refusal.
//
// It is the only way to switch the checks off: whole-plan operations (loading, recalculating,
// imports, chaining bars) hold them as well, so that an operation that returns early or throws
// gives them back. A hold that ends by an exception gives them back without checking.
class TKX_LinkChecksHeld
{
public:
    // Bars moved to the dates the user gave (takesDates) keep them against their predecessors
    // when the hold ends, as a bar dragged alone does, and the links among them stay as the
    // move left them; otherwise their links place them.
    explicit TKX_LinkChecksHeld(TKX_BarDocument &document, bool takesDates = false);
    ~TKX_LinkChecksHeld();
    TKX_LinkChecksHeld(const TKX_LinkChecksHeld &) = delete;
    TKX_LinkChecksHeld &operator=(const TKX_LinkChecksHeld &) = delete;

    // The bar moved while the checks were held: its links are checked when the hold ends.
    void Moved(TKX_BarNode &bar);
    // Ends the hold before the scope does (once).
    void Release();

private:
    TKX_BarDocument &m_document;
    bool m_wasChecking;
    bool m_takesDates;
    bool m_released = false;
    // Exceptions under way when the hold began: one more at its end means it ends by one.
    int m_exceptions;
    std::vector<TKX_BarNode *> m_moved;
};
