#pragma once

#include "document/annotations/page_metrics.h"

// An A4 landscape page with margins of 10 (left, right), 15 (top) and 20 (bottom) mm.
class A4Landscape : public TKX_PageMetrics
{
public:
    double PageWidth() const override { return 297; }
    double PageHeight() const override { return 210; }
    double LeftMargin() const override { return 10; }
    double RightMargin() const override { return 10; }
    double TopMargin() const override { return 15; }
    double BottomMargin() const override { return 20; }
};
