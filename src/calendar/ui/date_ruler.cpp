/*
 * Hosts a TKX_DateRulerModel in a paint box: the model asks for repaints and height changes
 * through callbacks, and the box hands its paint signal back to the model.
 */
#include "calendar/ui/date_ruler.h"

#include "calendar/date_ruler_model.h"

#include <QPainter>

TKX_DateRuler::TKX_DateRuler(QWidget *parent)
    : TFlickerFreePaintBox(parent), m_ruler(std::make_unique<TKX_DateRulerModel>())
{
    setFont(m_ruler->Font());
    m_ruler->OnRepaint = [this] { update(); };
    m_ruler->OnHeightChanged = [this] { setFixedHeight(m_ruler->Height()); };
    setFixedHeight(m_ruler->Height());
    connect(this, &TFlickerFreePaintBox::OnPaint, this, &TKX_DateRuler::PaintRuler);
}

TKX_DateRuler::~TKX_DateRuler()
{
    // Both callbacks capture this, so they are cut before it goes.
    m_ruler->OnRepaint = nullptr;
    m_ruler->OnHeightChanged = nullptr;
}

void TKX_DateRuler::PaintRuler(QPainter &painter)
{
    m_ruler->PaintRuler(painter, size());
}
