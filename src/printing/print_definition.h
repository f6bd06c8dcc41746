#pragma once

#include "foundation/types.h"

#include <QString>

// Where a print run sends its pages.
enum TKX_OutputTarget : int {
    otScreen = 0,
    otPrinter = 1,
    otFile = 2,
};

// The settings of the print dialog as one plan keeps them between prints, in the print definition
// file beside the plan (the plan's name with ".PRD"). The dialog fills its fields from these and
// stores them back; the print flow turns them into a print run.
struct TKX_PrintDefinition {
    int Formular = 0;
    TKX_OutputTarget Output = otScreen; // not stored: the command used decides
    QString Datei;                      // output file name, as typed
    TDateTime DatumVon = 0;
    TDateTime DatumBis = 0;
    TDateTime ZeitVon = 0; // time of day only
    TDateTime ZeitBis = 0;
    int Stunde = 9;  // hours per page in the hour views
    int Monate = 1;  // months per page in the other views
    int Skalierung = 100;
    int Darstellung = 3; // view index 0 (quarter hour) ... 6 (quarter)
    bool Linien = false;
    bool ActView = false;
    bool FitToPage = false;
    bool FooterAfterLastRow = false;
    bool OptColWidth = true;
    bool PrintActiveLayer = true;
    // The printer: an index into the installed printers (-1 the default one) and its name;
    // paper code and orientation (0 portrait, 1 landscape), -1 when none is set.
    int Drucker = -1;
    QString DruckerName;
    int DruckerPapier = -1;
    int DruckerOrient = -1;
    double WayStart = 0;
    double WayEnd = 0;

    static bool IsHourView(int view) { return view >= 0 && view <= 2; }
    // The per-page value of the current view.
    int PerPage() const { return IsHourView(Darstellung) ? Stunde : Monate; }
    // From date plus time after to date plus time: both ends exchanged whole.
    void OrderEnds();
};

// The settings of a plan that has none stored: its whole period in the day view, all its months
// on one page, the default printer.
TKX_PrintDefinition DefaultPrintDefinition(TDateTime planStart, TDateTime planEnd);

// The value of "System"/"Type" that marks a print definition file.
extern const char *const kPrintDefinitionType;
// The extensions of the program's own files, which print output never overwrites.
extern const char *const kProtectedOutputExtensions;

// The print definition file of a plan file; empty for an unnamed plan.
QString PrintDefinitionFileName(const QString &planFileName);

// The output file name with an extension of the program's own files (the plan's among them)
// replaced by ".PRN", so that output never overwrites one of them.
QString GuardOutputFileName(const QString &fileName);

// Reads a print definition file over the given values (the defaults of the plan). Nothing is
// read when the file is missing or its type differs; dates are kept inside the plan's period.
// Answers whether the file was read.
bool ReadPrintDefinition(const QString &fileName, TKX_PrintDefinition &definition, TDateTime planStart,
                         TDateTime planEnd);

// Writes every key of the definition into the file, keeping other keys and sections. False with
// the reason when the file cannot be saved.
bool WritePrintDefinition(const QString &fileName, const TKX_PrintDefinition &definition, QString *error = nullptr);

// Writes only the printer keys (no type), as the preview does when it closes.
bool WritePrintDefinitionPrinter(const QString &fileName, const TKX_PrintDefinition &definition,
                                 QString *error = nullptr);

// The warning shown when the file cannot be written, with its path.
QString PrintDefinitionWriteFailedText(const QString &fileName);
