#pragma once

class QWidget;
class TfrmHaupt;
class TKX_BarDocument;

// Opens the profile editor from the main window, bound to the active plan when one is open
// (only its profile is shown then). Every open plan whose profile file was written reloads its
// profile, its bars keeping their values, as one undo step, and takes the user's address into
// its forms again. True when the editor closed with Ok.
bool ExecuteProfileEditor(TfrmHaupt &main);

// Opens the editor on the print forms of the plan's profile with the printed form selected (from
// the print preview). True when the plan's profile was reloaded and the printout must be laid
// out again.
bool EditPrintedFormular(TKX_BarDocument &document, QWidget *mainWindow, QWidget *parent);
