#pragma once

#include <QString>

#include <memory>
#include <vector>

class TKX_CalendarField;
class TKX_PoolParts;
class TKX_WorkPool;

// Takes the shown texts of formatted values out of their RTF on other threads, a batch ahead of
// the code that reads them: the caller adds the values it will read next, starts the batch, goes
// on with its own work and finishes the batch before it reads those values. Every value's text is
// made from a copy of its RTF alone, so the threads touch no value; the texts are handed to the
// values on the caller's thread, in the order they were added. A value whose RTF changed in
// between makes its texts itself when asked, so what the values show never depends on timing.
// Finishing does the texts no thread has begun on the caller's thread. On a pool without helpers
// nothing is made ahead: every value makes its texts itself, with the same result.
class TKX_FormattedTextsAhead
{
public:
    // Makes the texts on the threads of that pool (the program's by default).
    explicit TKX_FormattedTextsAhead(TKX_WorkPool &pool);
    TKX_FormattedTextsAhead();
    // Waits for the texts of a batch being made; texts not begun are left to their values.
    ~TKX_FormattedTextsAhead();
    TKX_FormattedTextsAhead(const TKX_FormattedTextsAhead &) = delete;
    TKX_FormattedTextsAhead &operator=(const TKX_FormattedTextsAhead &) = delete;

    // Adds a value to the next batch when its shown texts are still to be taken out.
    void Add(TKX_CalendarField &value);
    // Starts making the texts of the values added since the last start, after finishing the batch
    // before. A batch too small to pay for handing it over is left to the values themselves
    // (false).
    bool Start();
    // Makes the texts of the batch started last that no thread has begun, waits for the others
    // and hands them to their values; the number handed.
    int Finish();

    // Texts below which a batch is not handed over.
    size_t FewestTexts = 64;

private:
    struct Batch {
        std::vector<TKX_CalendarField *> values;
        std::vector<QString> rtfs;
        std::vector<QString> texts;
        // Declared last: it ends first, before the texts its threads write.
        std::unique_ptr<TKX_PoolParts> parts;
    };
    TKX_WorkPool &m_pool;
    Batch m_adding;
    std::unique_ptr<Batch> m_running;
};
