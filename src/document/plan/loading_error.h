#pragma once

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;

// Codes of the problems collected while a plan loads (shown by the plan window afterwards).
enum TKX_LoadingErrorCode : quint8 {
    lecLinkToSelf = 0,
    lecLinkToOwnGroup = 1,
    lecLinkExists = 2,
    lecLinkRecursive = 3,
    lecLinkMultiBar = 4,
    lecColumnValue = 5,
    lecProfileMissing = 6,
    lecCalendarMissing = 7,
    lecBarStartOutsideFrame = 8,
    lecBarEndOutsideFrame = 9,
    lecFrameExceeded = 10,
    // A stored link that makes no link: a bar it names is missing or has no dates.
    lecLinkLost = 11,
    lecOpenFailed = 12,
    lecReadOnly = 13,
    lecUnknownFormat = 14,
    lecFileMissing = 15,
    lecWorkingTimeDiffers = 16,
    lecLinkToFixedTarget = 17,
};

// One loading problem: its message (beginning with a kind prefix such as "LINK;" where the
// problem concerns a part of the file) and its code.
class TKX_LoadingError
{
public:
    TKX_LoadingError(const QString &text, quint8 code) : Text(text), Code(code) {}
    // A read-only hint because another computer holds the plan's lock (nothing was read), as
    // against the read's own verdict that the plan is only to be looked at (write-protected,
    // damaged, without its profile), which carries the "FILE;" prefix: only a lock can be released.
    bool IsLockedElsewhere() const { return Code == lecReadOnly && !Text.startsWith(QLatin1String("FILE;")); }
    QString Text;
    quint8 Code;
};

// The loading problems of a document, in the order found. Owns its items.
class TKX_LoadingErrorList
{
public:
    explicit TKX_LoadingErrorList(TKX_BarDocument *document = nullptr) : m_document(document) {}

    TKX_BarDocument *GetDocument() const { return m_document; }
    void AddError(const QString &text, quint8 code);
    void ClearErrors() { m_items.clear(); }
    // The problem at an index; null out of range.
    const TKX_LoadingError *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_LoadingError>> m_items;
};
