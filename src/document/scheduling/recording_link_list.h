#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

class TKX_BarDocument;

// One link's values as they were when an interactive move started.
class TKX_RecordingLink
{
public:
    double Serial = 0;
    int WaitTime = 0;
    bool MinuteFlag = false; // recorded, not restored
    int Buffer = 0;
};

// The recorded links of a document: a failed move puts their waiting times and buffers back.
// At most one snapshot per serial.
class TKX_RecordingLinkList
{
public:
    explicit TKX_RecordingLinkList(TKX_BarDocument *document = nullptr) : m_document(document) {}
    TKX_RecordingLinkList(const TKX_RecordingLinkList &) = delete;
    TKX_RecordingLinkList &operator=(const TKX_RecordingLinkList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }

    // Appends a snapshot unless one with that serial exists.
    void Add(int wait, int buffer, bool minuteFlag, double serial);
    // Puts the recorded waiting times and buffers back into the links that still exist, with
    // link validation switched off meanwhile (switching it back on re-checks the links).
    void Restore();
    // Frees all snapshots, last first.
    void Clear();

    int Count() const { return int(m_items.size()); }
    const TKX_RecordingLink *GetItem(int index) const;
    const TKX_RecordingLink *Find(double serial) const;

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_RecordingLink>> m_items;
    std::unordered_map<double, TKX_RecordingLink *> m_bySerial;
};
