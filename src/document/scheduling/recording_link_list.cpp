/*
 * Keeps copies of link values by serial and writes the waiting time and buffer back on Restore.
 * Links are looked up again in the document at that point, so a deleted one is passed over. The
 * snapshots stay after a restore until Clear or destruction.
 */
#include "document/scheduling/recording_link_list.h"

#include "document/plan/bar_document.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"

void TKX_RecordingLinkList::Add(int wait, int buffer, bool minuteFlag, double serial)
{
    // The first values recorded for a serial stand; later ones are dropped.
    if (m_bySerial.count(serial))
        return;
    auto snapshot = std::make_unique<TKX_RecordingLink>();
    snapshot->Serial = serial;
    snapshot->WaitTime = wait;
    snapshot->Buffer = buffer;
    snapshot->MinuteFlag = minuteFlag;
    // The pointer is taken before the move on the next line, which leaves snapshot null.
    m_bySerial.emplace(serial, snapshot.get());
    m_items.push_back(std::move(snapshot));
}

void TKX_RecordingLinkList::Restore()
{
    if (!m_document)
        return;
    // A restore follows a failed move, while the failure state holds every re-check back; the
    // checks count again as they did.
    TKX_LinkChecksHeld held(*m_document);
    for (const auto &snapshot : m_items) {
        if (TKX_LinkNode *link = m_document->Links().FindBySerial(snapshot->Serial)) {
            link->NoteChanging();
            link->WaitTime = snapshot->WaitTime;
            link->Buffer = snapshot->Buffer;
        }
    }
}

void TKX_RecordingLinkList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
    m_bySerial.clear();
}

const TKX_RecordingLink *TKX_RecordingLinkList::GetItem(int index) const
{
    // With three snapshots, 0 to 2 are answered and -1 or 3 give null.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

const TKX_RecordingLink *TKX_RecordingLinkList::Find(double serial) const
{
    auto it = m_bySerial.find(serial);
    return it != m_bySerial.end() ? it->second : nullptr;
}
