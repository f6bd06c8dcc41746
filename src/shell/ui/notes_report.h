#pragma once

#include "document/commands/bar_edit_commands.h"
#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TKX_PageWriter;
class TfrmPrintout;

// What a notes report prints: the notes of the current activity, the current note alone, or the
// notes of every activity of a layer (each under its activity's name).
enum class TKX_NotesReportKind { BarNotes = 1, LayerNotes = 2, CurrentNote = 3 };

struct TKX_NotesReportEntry {
    QString Name;
    TKX_NotesReportKind Kind;
};
// The reports in the order of the print button's menu. The button itself prints the second.
const std::vector<TKX_NotesReportEntry> &NotesReports();

// The notes of one activity, in the order they are printed, each with its creation date.
struct TKX_NotesReportGroup {
    QString Activity;
    std::vector<plan_commands::NoteValues> Notes;
    std::vector<TDateTime> Created;
};

// What one notes report prints: the plan's title, the activity of the dialog, the user's own
// address (its non-empty lines), a logo picture and the notes. A layer report names the activity
// of each group above its notes.
struct TKX_NotesReportData {
    QString ProjectTitle;
    QString Activity;
    QStringList Address;
    QString LogoFile;
    bool Grouped = false;
    std::vector<TKX_NotesReportGroup> Groups;
};

// Lays the notes out on A4 pages: a head with the title, the activity, the address and the logo,
// then one block per note (in the order given) with its dates, names, state and text. Long texts
// run on to further pages.
std::unique_ptr<TKX_PageWriter> LayOutNotesReport(const TKX_NotesReportData &data);
// Shows the report in the print preview, from where it is printed or written as PDF.
TfrmPrintout *ShowNotesReport(const TKX_NotesReportData &data, QWidget *parent);
