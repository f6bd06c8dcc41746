#pragma once

class TKX_BarDocument;

// What shapes, labels and leader lines tell their document and its chart. Every call does
// nothing without a document (a list not yet bound) or without a chart.
namespace annotation_events
{

// True while the document is read or changed in bulk: the annotations then stay quiet.
bool IsLoading(const TKX_BarDocument *document);
// Repaints the chart's paint box and its date ruler.
void RepaintChart(const TKX_BarDocument *document);
void FireShapeListChanged(TKX_BarDocument *document);
void FireLabelListChanged(TKX_BarDocument *document);
// The document's change notification (one undo step).
void NotifyChange(TKX_BarDocument *document);

} // namespace annotation_events
