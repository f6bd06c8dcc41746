#pragma once

// What the pictures' page places need of the printing side: the size of the report's page and
// its four margins, all in millimetres. The printing object implements it.
class TKX_PageMetrics
{
public:
    virtual ~TKX_PageMetrics() = default;
    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;
    virtual double LeftMargin() const = 0;
    virtual double RightMargin() const = 0;
    virtual double TopMargin() const = 0;
    virtual double BottomMargin() const = 0;
};
