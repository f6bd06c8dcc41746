#pragma once

class TfrmHaupt;

// Opens the calendar editor from the main window with the active plan's calendar in focus.
// When calendar files were written, every open plan that uses one of them reloads its calendar,
// its bars moved as the reload says, each as one undo step. True when the editor closed with Ok.
bool ExecuteCalendarEditor(TfrmHaupt &main);
