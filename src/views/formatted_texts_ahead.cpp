#include "views/formatted_texts_ahead.h"

#include "document/bars/calendar_field.h"
#include "foundation/rtf_reader.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

TKX_FormattedTextsAhead::TKX_FormattedTextsAhead() = default;

TKX_FormattedTextsAhead::~TKX_FormattedTextsAhead()
{
    if (m_running)
        m_running->partsDone.acquire(m_running->parts);
}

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
    Finish();
    const int threads = QThread::idealThreadCount() - 1;
    const size_t count = m_adding.values.size();
    if (threads < 1 || count < std::max<size_t>(FewestTexts, 1)) {
        m_adding.values.clear();
        m_adding.rtfs.clear();
        return false;
    }
    auto batch = std::make_unique<Batch>();
    batch->values.swap(m_adding.values);
    batch->rtfs.swap(m_adding.rtfs);
    batch->texts.resize(count);
    if (!m_threads)
        m_threads = std::make_unique<QThreadPool>();
    m_threads->setMaxThreadCount(threads);
    // Parts of some size, so that a thread's start pays off; the caller goes on on a core of its own.
    constexpr size_t kTextsPerPart = 32;
    const size_t parts = std::max<size_t>(1, std::min(size_t(threads), count / kTextsPerPart));
    Batch *shared = batch.get();
    for (size_t p = 0; p < parts; ++p) {
        const size_t from = count * p / parts;
        const size_t to = count * (p + 1) / parts;
        m_threads->start([shared, from, to] {
            for (size_t i = from; i < to; ++i)
                shared->texts[i] = RtfToPlainText(shared->rtfs[i]);
            shared->partsDone.release();
        });
    }
    batch->parts = int(parts);
    m_running = std::move(batch);
    return true;
}

int TKX_FormattedTextsAhead::Finish()
{
    if (!m_running)
        return 0;
    m_running->partsDone.acquire(m_running->parts);
    const std::unique_ptr<Batch> batch = std::move(m_running);
    for (size_t i = 0; i < batch->values.size(); ++i)
        batch->values[i]->TakeRtfTexts(batch->rtfs[i], batch->texts[i]);
    return int(batch->values.size());
}
