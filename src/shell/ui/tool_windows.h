#pragma once

class TfrmHaupt;
class TfrmPlan;

// Registers how the main window makes its layer, bookmark and shape tool windows, and keeps every
// open one bound to the active document window: on its creation, on each activation of another
// document window, and to none when no (or a table-only) plan window is active.
void InstallToolWindows(TfrmHaupt &window);

// The document window a tool window shows: the active one, unless it shows its table only or
// holds no plan.
TfrmPlan *ToolWindowPlan(const TfrmHaupt &window);
