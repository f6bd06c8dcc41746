/*
 * Prints a plan's time-space diagram as one page. PrintTimeSpacePage sets up the page frame, opens
 * the page on the writer and hands the diagram to a TKX_TimeSpacePage, which LayoutTimeSpacePage
 * fills from the print settings and keeps in m_timeSpace. Both steps share m_frame, so the frame
 * has to be laid out before the diagram.
 */
#include "printing/printing_object.h"

#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "platform/page_writer.h"
#include "printing/print_legend.h"
#include "printing/time_space_page.h"
#include "views/route_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

bool TKX_PrintingObject::IsTimeSpaceForm() const
{
    const TKX_FormularDef *form = ActiveForm();
    return form && form->FormularType() == 2;
}

// Needs an active form, which is dereferenced unchecked. Builds a fresh page each time and
// replaces the one held in m_timeSpace only when it is complete.
void TKX_PrintingObject::LayoutTimeSpacePage(const TKX_SheetFrame &sheet)
{
    auto page = std::make_unique<TKX_TimeSpacePage>();
    page->Document = m_document;
    page->Scaling = Scaling;
    page->View = View;
    page->ShowLines = ShowLines;
    page->ShowNonWorkingDays = ShowNonWorkingDays;
    page->GreyLines = ActiveForm()->ColoredColLines();
    page->MinRulerFontSize = MinRulerFontSize;
    // The order matters: PrintTimeColumn picks entry kind - 1 for day kinds 1 to 4.
    page->KindColors = {ColorWeekend, ColorBankHoliday, ColorInfoDay, ColorHoliday};
    page->PrintFrom = DruckVonDatum;
    page->PrintTo = DruckBisDatum;
    page->WayFrom = WayStart;
    page->WayTo = WayEnd;
    // The route picture when the plan prints it; one that cannot be read is left out (the
    // diagram on the screen has told so when the plan was opened).
    const TKX_TSCalendarHeader &settings = m_document->TimeSpaceItems().Settings();
    if (settings.PrintGraphic && !settings.WayGraphic.isEmpty()) {
        QString file = settings.WayGraphic;
        // A relative picture path counts from the plan file's folder, not from the working
        // directory.
        if (QFileInfo(file).isRelative())
            file = QFileInfo(m_document->FileName()).absoluteDir().filePath(file);
        page->Picture = routepicture::Load(file, settings.WayGraphicGray).Image;
    }
    // Comes last, because Layout reads the settings, dates and picture assigned above.
    page->Layout(m_frame.Margins.left(), sheet.Sheet.width() - m_frame.Margins.right(), m_frame.RulerTop,
                 m_frame.SectionBottom);
    m_timeSpace = std::move(page);
}

void TKX_PrintingObject::PrintTimeSpacePage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet)
{
    TKX_FormularDef &form = *ActiveForm();
    LayoutPageFrame(sheet);
    QPainter &painter = BeginPage(writer, sheet);
    // A form with NurTabelle set gets only the page decoration, and m_timeSpace is left as it was.
    if (!form.NurTabelle()) {
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(m_frame.Margins.left(), m_frame.RulerTop),
                         QPointF(sheet.Sheet.width() - m_frame.Margins.right(), m_frame.RulerTop));
        LayoutTimeSpacePage(sheet);
        m_timeSpace->PrintRulers(painter);
        m_timeSpace->PrintItems(painter);
    }
    PrintPageDecoration(writer, painter, *m_document, form, BandFrame(sheet), 1, 1, DefaultFontText);
}
