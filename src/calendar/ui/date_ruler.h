#pragma once

#include "foundation/ui/flicker_free_paint_box.h"

#include <memory>

class TKX_DateRulerModel;

// The date ruler above the bar chart: a flicker-free paint box that shows the ruler's rows.
// Its height follows the rows; the chart sets its style, period, day width and scroll position
// through Ruler(), and listens to its mouse signals for the date bookmarks.
class TKX_DateRuler : public TFlickerFreePaintBox
{
    Q_OBJECT
public:
    explicit TKX_DateRuler(QWidget *parent = nullptr);
    ~TKX_DateRuler() override;

    TKX_DateRulerModel &Ruler() { return *m_ruler; }
    const TKX_DateRulerModel &Ruler() const { return *m_ruler; }

private:
    void PaintRuler(QPainter &painter);

    std::unique_ptr<TKX_DateRulerModel> m_ruler;
};
