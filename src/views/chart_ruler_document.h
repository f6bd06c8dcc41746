#pragma once

#include "calendar/date_ruler_host.h"

class TKX_BarDocument;

// The plan document as the chart's date ruler sees it: a rebuilt period becomes the plan's
// frame (the bars are recalculated on the new days) and the date bookmarks outside it go.
class TKX_ChartRulerDocument final : public TKX_RulerDocument
{
public:
    explicit TKX_ChartRulerDocument(TKX_BarDocument &document) : m_document(document) {}

    void ApplyRulerPeriod(TDateTime start, TDateTime end) override;
    void DeleteDateBookmarksOutsidePeriod() override;

private:
    TKX_BarDocument &m_document;
};
