#include "document/bars/bar_paint_style.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/styles/style.h"
#include "document/styles/style_list.h"

TKX_BarPaintStyle BarPaintStyleOf(const TKX_BarNode &bar)
{
    TKX_BarPaintStyle style;
    style.Layer = bar.GetLayer();
    style.Color = bar.Color;
    style.Brush = bar.BrushStyle;
    if (!style.Layer)
        return style;
    TKX_BarDocument *document = bar.GetDocument();
    style.Active = document && document->GetActiveLayer() == style.Layer;
    style.BarHeight = style.Active ? style.Layer->ActBarHeight() : style.Layer->PasBarHeight();
    style.SollIst = style.Layer->Category == latSollIstLayer;
    if (document && bar.StyleSerial != 0) {
        if (const TKX_Style *barStyle = document->Styles().FindBySerial(bar.StyleSerial)) {
            style.Color = barStyle->Color();
            style.Brush = barStyle->BrushStyle();
        }
    }
    return style;
}
