#pragma once

#include "printing/print_header_footer.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class TKX_BarDocument;
class TKX_FormularDef;
class TKX_FormularPicture;
class TKX_GraphicItem;
class TKX_GraphicList;

// The pictures and the legend on a printed page. Form pictures (logos) are placed and sized at
// the printout's scaling, measured from the margins and the (possibly moved) page bottom; the
// plan's own pictures are placed unscaled, measured from the sheet's margins.

// Where a form picture prints on the page.
QRectF FormPicturePlace(const TKX_FormularPicture &picture, const TKX_PageBandFrame &frame);
// Where a plan picture prints on the page.
QRectF PlanPicturePlace(const TKX_FormularPicture &picture, const TKX_PageBandFrame &frame);
// The stored place that puts a plan picture's top left corner at a point of the page (the
// inverse of PlanPicturePlace, for either reference edge). Changes only Top and Left.
void PlacePlanPicture(TKX_FormularPicture &picture, QPointF pointMm, const TKX_PageBandFrame &frame);

// Each picture of the form that loads (unless the form switches pictures off).
void PrintFormPictures(QPainter &painter, const TKX_FormularDef &form, const TKX_PageBandFrame &frame);
// Each picture of the plan; one that does not load is looked for under its bare file name in
// the plan file's folder and, when found there, takes that file.
void PrintPlanPictures(QPainter &painter, TKX_GraphicList &pictures, const QString &planFileName,
                       const TKX_PageBandFrame &frame);
// Loads a plan picture, looking in the plan's folder when its own file is gone.
bool LoadPlanPicture(TKX_GraphicItem &picture, const QString &planFileName);

// The plan's legend in the place the form gives it (when the form prints the legend and the
// legend has entries); fontText is the printout's default font text (empty: Arial 8 black).
// Answers the number of entries printed.
int PrintLegend(QPainter &painter, const TKX_BarDocument &document, const TKX_FormularDef &form,
                const TKX_PageBandFrame &frame, const QString &fontText);

// Everything a page carries besides the ruler, the table and the chart, in the order printed:
// header band, footer band, the form's pictures, the legend, the border and the plan's pictures.
void PrintPageDecoration(TKX_PageWriter &writer, QPainter &painter, TKX_BarDocument &document, TKX_FormularDef &form,
                         const TKX_PageBandFrame &frame, int page, int pageCount, const QString &fontText);
