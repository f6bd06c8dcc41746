#pragma once

#include "document/commands/bar_edit_commands.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TKX_PageWriter;
class TfrmPrintout;

// What the notes report of one activity prints: the plan's title, the activity, and its notes
// (each with its creation date).
struct TKX_NotesReportData {
    QString ProjectTitle;
    QString Activity;
    std::vector<plan_commands::NoteValues> Notes;
    std::vector<TDateTime> Created;
};

// Lays the notes out on A4 pages: a head with the title and the activity, then one block per note
// (newest first) with its dates, names, state and text. Long texts run on to further pages.
std::unique_ptr<TKX_PageWriter> LayOutNotesReport(const TKX_NotesReportData &data);
// Shows the report in the print preview, from where it is printed or written as PDF.
TfrmPrintout *ShowNotesReport(const TKX_NotesReportData &data, QWidget *parent);
