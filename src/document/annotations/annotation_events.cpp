/*
 * Passes on what happens to annotations: list changes go to handlers the document may carry,
 * repaints to its chart's canvas. The document pointer is tested before each use, and IsLoading
 * answers false for null.
 */
#include "document/annotations/annotation_events.h"

#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"

namespace annotation_events
{

bool IsLoading(const TKX_BarDocument *document)
{
    return document && document->IsUpdating();
}

void RepaintChart(const TKX_BarDocument *document)
{
    if (document)
        document->Chart().Canvas().Repaint();
}

void FireShapeListChanged(TKX_BarDocument *document)
{
    // The handler is optional, so it is tested before the call.
    if (document && document->OnShapeListChanged)
        document->OnShapeListChanged(document);
}

void FireLabelListChanged(TKX_BarDocument *document)
{
    if (document && document->OnLabelListChanged)
        document->OnLabelListChanged(document);
}

void NotifyChange(TKX_BarDocument *document)
{
    if (document)
        document->DocumentChanged();
}

} // namespace annotation_events
