/*
 * Works out where a form's pictures, the plan's own pictures and the legend go, and draws them
 * together with the header, footer and border. Places belonging to the form grow with the page
 * scale and are measured from the printed section, while plan pictures keep their size in
 * millimetres and are measured from the sheet. PrintPageDecoration runs the whole sequence for one
 * page, and what comes later in it lies on top.
 */
#include "printing/print_legend.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/report_page.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_picture.h"
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "document/styles/legend_object.h"
#include "foundation/file_lookup.h"
#include "foundation/koord_bitmap_list.h"
#include "foundation/path_macros.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

// A distance from a reference edge: 0 the left (top) margin, 1 the right margin (the page bottom).
double FromEdge(int ref, double nearEdge, double farEdge, double distance)
{
    // The distance is added at the far edge too, so a place inside the page needs a negative one:
    // an edge at 200 and -30 give 170.
    return ref == 1 ? farEdge + distance : nearEdge + distance;
}

} // namespace

QRectF FormPicturePlace(const TKX_FormularPicture &picture, const TKX_PageBandFrame &frame)
{
    const double s = frame.Scaling;
    // Top counts upwards from its edge, hence the minus. With a page bottom of 297, a margin of
    // 10, Top 30 and scale 1 the picture starts at 257; from the top margin a negative value moves
    // it down.
    const double top = picture.TopRef() == 1 ? frame.PageBottom - frame.Margins.bottom() - picture.Top() * s
                                             : frame.Margins.top() - picture.Top() * s;
    const double left = FromEdge(picture.LeftRef(), frame.Margins.left(), frame.SectionRight(), picture.Left() * s);
    return {left, top, picture.Width() * s, picture.Height() * s};
}

// Neither the scale nor the calendar distance enters here, and the sheet's height takes the place
// of the page bottom. PlacePlanPicture undoes exactly this sum, so the two must be changed
// together.
QRectF PlanPicturePlace(const TKX_FormularPicture &picture, const TKX_PageBandFrame &frame)
{
    const double pageRight = frame.Sheet.width() - frame.Margins.right();
    const double top = picture.TopRef() == 1 ? frame.Sheet.height() - frame.Margins.bottom() - picture.Top()
                                             : frame.Margins.top() - picture.Top();
    const double left = FromEdge(picture.LeftRef(), frame.Margins.left(), pageRight, picture.Left());
    return {left, top, picture.Width(), picture.Height()};
}

void PlacePlanPicture(TKX_FormularPicture &picture, QPointF pointMm, const TKX_PageBandFrame &frame)
{
    // The exact inverse of the printing rule for both reference edges, so the corner lands at the
    // click whichever edge the picture is measured from.
    const double pageRight = frame.Sheet.width() - frame.Margins.right();
    // On a sheet of 297 with a bottom margin of 10, a click at 257 stores 30, and printing turns
    // 30 back into 257.
    picture.SetTop(picture.TopRef() == 1 ? frame.Sheet.height() - frame.Margins.bottom() - pointMm.y()
                                         : frame.Margins.top() - pointMm.y());
    picture.SetLeft(picture.LeftRef() == 1 ? pointMm.x() - pageRight : pointMm.x() - frame.Margins.left());
}

void PrintFormPictures(QPainter &painter, const TKX_FormularDef &form, const TKX_PageBandFrame &frame)
{
    if (form.PrintNoGraphics())
        return;
    // The list lives for this call only, so the form's pictures are loaded anew for each page.
    TKX_GraphicList logos;
    logos.AssignFromForm(form.Pictures());
    for (int i = 0; i < logos.Count(); ++i) {
        TKX_GraphicItem *logo = logos.GetItem(i);
        // A picture that cannot be loaded is passed over, and the others still print.
        if (logo->LoadPicture())
            logo->Draw(painter, FormPicturePlace(*logo, frame));
    }
}

// Tries the stored path first and then looks for the bare file name in the plan's folder, which
// helps when plan and pictures were moved together. A picture already loaded returns at once, so
// later pages do not search again.
bool LoadPlanPicture(TKX_GraphicItem &picture, const QString &planFileName)
{
    if (picture.Loaded() || picture.LoadPicture())
        return true;
    const QString name = StoredFileName(picture.FileName());
    if (name.isEmpty() || planFileName.isEmpty())
        return false;
    const QString folder = ExpandPathMacros(QFileInfo(NormalizeStoredPath(planFileName)).absolutePath());
    const QString found = FindInFolder(folder, name);
    if (found.isEmpty())
        return false;
    // The path found replaces the stored one in the plan's own item and stays there after
    // printing.
    picture.SetFileName(found);
    return picture.LoadPicture();
}

void PrintPlanPictures(QPainter &painter, TKX_GraphicList &pictures, const QString &planFileName,
                       const TKX_PageBandFrame &frame)
{
    for (int i = 0; i < pictures.Count(); ++i) {
        TKX_GraphicItem *picture = pictures.GetItem(i);
        if (LoadPlanPicture(*picture, planFileName))
            picture->Draw(painter, PlanPicturePlace(*picture, frame));
    }
}

// Returns what the legend block's Print gives back, or 0 when the form leaves the legend out or it
// has no entries.
int PrintLegend(QPainter &painter, const TKX_BarDocument &document, const TKX_FormularDef &form,
                const TKX_PageBandFrame &frame, const QString &fontText)
{
    const TLegendList &legend = document.Legend();
    if (!form.PrintLegende() || legend.Count() == 0)
        return 0;
    const double s = frame.Scaling;
    TKX_LegendObject block;
    block.SetFontText(fontText.isEmpty() ? QStringLiteral("Arial;8;clBlack;") : fontText);
    block.Scale = s;
    // Each side has its own reference edge, so the legend can be tied to the left margin, to the
    // right edge, or stretched between both.
    const double x0 =
        FromEdge(form.LegendeLeftRef(), frame.Margins.left(), frame.SectionRight(), form.LegendeLeftPos() * s);
    const double x1 =
        FromEdge(form.LegendeRightRef(), frame.Margins.left(), frame.SectionRight(), form.LegendeRightPos() * s);
    const double y = form.LegendeTopRef() == 1 ? frame.PageBottom - frame.Margins.bottom() - form.LegendeTopPos() * s
                                               : frame.Margins.top() - form.LegendeTopPos() * s;
    const TKX_CalendarLayer *layer = document.GetActiveLayer();
    // The bar height in pixels at 96 to the inch becomes millimetres: the fallback of 10 gives 10
    // / 96 * 25.4, about 2.65 mm at scale 1.
    const double swatch = (layer ? layer->ActBarHeight() : 10) / 96.0 * 25.4 * s;

    // The symbols the entries name, made for this page.
    TKX_KoordBitmapList symbols;
    for (int i = 0; i < legend.Count(); ++i) {
        const TLegendItem *item = legend.GetItem(i);
        // The result is not used; the call is made so that the list knows the symbol before the
        // block prints. The key joins name and colour, such as "Star;255", so one symbol in two
        // colours makes two entries.
        if (!item->Symbol().isEmpty())
            symbols.GetBitmap(item->Symbol() + QLatin1Char(';') + QString::number(item->Color()));
    }
    TKX_ReportPage page;
    page.Painter = &painter;
    page.Scale = s;
    return block.Print(legend, page, &symbols, x0, y, x1, swatch);
}

void PrintPageDecoration(TKX_PageWriter &writer, QPainter &painter, TKX_BarDocument &document, TKX_FormularDef &form,
                         const TKX_PageBandFrame &frame, int page, int pageCount, const QString &fontText)
{
    TKX_PrintHeaderFooter bands(document, form);
    // The band sizes are dropped, since the frame already holds the page's layout. The call is
    // still needed: without it the address block's width and edge would be 0 and the lines beside
    // it would be misplaced.
    bands.Measure(frame);
    bands.PrintHeader(writer, painter, frame, page, pageCount);
    bands.PrintFooter(writer, painter, frame, page, pageCount);
    painter.save();
    PrintFormPictures(painter, form, frame);
    PrintLegend(painter, document, form, frame, fontText);
    TKX_PrintHeaderFooter::PrintBorder(painter, frame);
    // Drawn last, so the plan's pictures cover the border and the legend where they overlap.
    PrintPlanPictures(painter, document.Annotations().Pictures(), document.FileName(), frame);
    painter.restore();
}
