#pragma once

#include <QtGlobal>

struct TKX_GridTextRun;

// What laying out a formatted text of one run gives: its widest line, its height, and whether
// a line stayed wider than the wrapping width (a word or character that fits nowhere).
struct TKX_TextRunMeasure {
    qreal IdealWidth = 0;
    qreal Height = 0;
    bool Overflows = false;
};

// True when a text document lays the run's paragraphs out line for line as a plain text layout
// in the run's font (with the run's formats) does: printable characters of the program's 8-bit character set only (no
// tabs, whose stops the document sets, no line breaks inside a paragraph, no soft hyphens).
bool CanLayOutRunAlone(const TKX_GridTextRun &run);

// Lays the run's paragraphs out as a text document without margin does, without building the
// document: unwrapped for a negative textWidth, otherwise wrapped at word boundaries (or
// anywhere in a word that fits nowhere) at textWidth. Where a line overflows, the document lays
// itself out wider and its height is not this one: callers lay such a text out in a document.
TKX_TextRunMeasure LayOutRun(const TKX_GridTextRun &run, qreal textWidth);
