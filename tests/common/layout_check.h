#pragma once

#include <QSize>
#include <QStringList>

#include <ostream>

class QWidget;

namespace testsupport {

// Problems found on a form, one readable line each; a failing test prints them line by line.
class LayoutProblemList : public QStringList
{
public:
    using QStringList::QStringList;
};
void PrintTo(const LayoutProblemList &problems, std::ostream *os);

// What a look at a form's picture checks, as readable problems (none: the form is sound):
// - every caption (label, button, check box, radio button, group box title) shows whole: its
//   text fits the room the widget gives it, by the widget's own font and word-wrap setting;
// - no two visible sibling widgets overlap; a plain frame lying under the widgets it wholly
//   contains (a panel or bevel), the pages of a stacked widget and the inner parts of Qt's own
//   compound widgets (scroll areas, tab widgets, spin and combo boxes, calendars, window areas)
//   are meant to stack and are not counted;
// - no visible widget sticks out of its parent (contents scrolled inside a scroll area may);
// - the window (its own area, as on its picture) fits a screen of the given size.
// Only widgets visible in the form count; the form must be laid out (shown, or its layout
// activated) before it is checked.
LayoutProblemList LayoutProblems(const QWidget &top, QSize screen = QSize(1024, 768));

} // namespace testsupport
