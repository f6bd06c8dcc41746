/*
 * Converts RTF to plain text on pool threads, one batch at a time. Add collects values with copies
 * of their RTF, Start moves them into a running batch, and Finish hands the texts over on the
 * caller's thread. The values are held as bare pointers, so they must outlive the Finish that
 * serves them.
 */
#include "views/formatted_texts_ahead.h"

#include "document/bars/calendar_field.h"
#include "foundation/rtf_reader.h"
#include "platform/work_pool.h"

#include <algorithm>

TKX_FormattedTextsAhead::TKX_FormattedTextsAhead(TKX_WorkPool &pool) : m_pool(pool) {}

TKX_FormattedTextsAhead::TKX_FormattedTextsAhead() : TKX_FormattedTextsAhead(TKX_WorkPool::Shared()) {}

TKX_FormattedTextsAhead::~TKX_FormattedTextsAhead() = default;

void TKX_FormattedTextsAhead::Add(TKX_CalendarField &value)
{
    QString rtf = value.RtfToTakeOut();
    if (rtf.isEmpty())
        return;
    m_adding.values.push_back(&value);
    m_adding.rtfs.push_back(std::move(rtf));
}

bool TKX_FormattedTextsAhead::Start()
{
    // There is room for one running batch, so the one before is handed over first.
    Finish();
    // Small parts, so that the caller finishing the batch is soon done with those left; the caller
    // goes on on a core of its own meanwhile.
    constexpr size_t kTextsPerPart = 32;
    const size_t count = m_adding.values.size();
    const size_t parts = TKX_PoolParts::PartsOf(count, kTextsPerPart);
    if (TKX_PoolParts::ThreadsFor(m_pool, parts) < 1 || count < std::max<size_t>(FewestTexts, 1)) {
        m_adding.values.clear();
        m_adding.rtfs.clear();
        return false;
    }
    auto batch = std::make_unique<Batch>();
    batch->values.swap(m_adding.values);
    batch->rtfs.swap(m_adding.rtfs);
    // Sized before the parts start: each thread then writes its own slots and the vector never
    // reallocates under them.
    batch->texts.resize(count);
    // The batch stays at its heap address when its owner moves into m_running, so this pointer
    // remains good.
    Batch *shared = batch.get();
    batch->parts = std::make_unique<TKX_PoolParts>(m_pool, parts, [shared, count](size_t part, int) {
        // With 100 texts, part 3 covers 96 to 99; the minimum cuts it short.
        for (size_t i = part * kTextsPerPart; i < std::min(count, (part + 1) * kTextsPerPart); ++i)
            shared->texts[i] = RtfToPlainText(shared->rtfs[i]);
    });
    m_running = std::move(batch);
    return true;
}

int TKX_FormattedTextsAhead::Finish()
{
    if (!m_running)
        return 0;
    m_running->parts->Finish();
    // Emptying m_running makes a second Finish return 0.
    const std::unique_ptr<Batch> batch = std::move(m_running);
    for (size_t i = 0; i < batch->values.size(); ++i)
        batch->values[i]->TakeRtfTexts(batch->rtfs[i], batch->texts[i]);
    return int(batch->values.size());
}
