#pragma once

class QSplitter;
class TfrmPlan;
class TKX_BarDocument;
class TKX_TimeSpaceCalendar;

// The document window's time-space diagram: made hidden below table and chart, shown and tied
// to the plan's bars once a time-space plan is read.
TKX_TimeSpaceCalendar *CreateTimeSpaceDiagram(QSplitter &vertical, TKX_BarDocument &document);
void ShowTimeSpaceDiagram(TfrmPlan &window);
