/*
 * Walks the widget tree of a laid-out form and collects a readable line for each layout problem.
 * LayoutProblems compares the window with the screen, then CheckTree visits each widget: first its
 * caption, then whether its visible children stay inside it, then whether they overlap, and last
 * the children themselves. The caption checks ask the widget's style or size hint for the room and
 * compare it with what the text needs. All checks append to one list that is handed down by
 * reference, so the lines come out in the order of the walk.
 */
#include "common/layout_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolButton>

namespace testsupport {

namespace {

// A widget as a person finds it in the code and on the picture: class, object name, caption.
QString Describe(const QWidget &w)
{
    // A widget that is none of these three kinds keeps an empty text and is described by class and
    // object name alone.
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(&w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
        text = button->text();
    else if (const auto *box = qobject_cast<const QGroupBox *>(&w))
        text = box->title();
    QString name = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty())
        name += QStringLiteral(" %1").arg(w.objectName());
    if (!text.isEmpty()) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Cuts long captions to 37 characters plus three dots, 40 in all, so a problem stays on
        // one short line.
        if (text.size() > 40)
            text = text.left(37) + QStringLiteral("...");
        name += QStringLiteral(" \"%1\"").arg(text);
    }
    return name;
}

QString Size(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString Rect(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Qt's own compound widgets: their parts are placed by Qt and may lie over each other (a tab
// bar over its pane's frame, a viewport between scroll bars, a window area's windows).
bool PlacesItsOwnParts(const QWidget &w)
{
    // For these widgets the overlap and sticking-out checks of their direct children are dropped.
    // CheckTree still descends into scroll areas and tab widgets, whose contents are checked like
    // others.
    return qobject_cast<const QAbstractScrollArea *>(&w) || qobject_cast<const QTabWidget *>(&w) ||
           qobject_cast<const QAbstractSpinBox *>(&w) || qobject_cast<const QComboBox *>(&w) ||
           qobject_cast<const QCalendarWidget *>(&w) || qobject_cast<const QMdiArea *>(&w);
}

// Widgets a style or Qt lays over others on purpose.
bool Decoration(const QWidget &w)
{
    return qobject_cast<const QFocusFrame *>(&w) || qobject_cast<const QRubberBand *>(&w) ||
           qobject_cast<const QSizeGrip *>(&w);
}

// Contents scrolled inside a scroll area's viewport may be larger than it.
bool InViewport(const QWidget &w)
{
    // The contents are children of the viewport, which is itself a child of the scroll area, hence
    // the two steps up. Comparing with viewport() keeps out widgets whose parent is some other
    // part of the area. A widget without a parent gives false.
    const QWidget *parent = w.parentWidget();
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// A plain frame (a panel or bevel without widgets of its own) that other widgets are placed on.
bool PlainFrame(const QWidget &w)
{
    // Compares the exact meta-object because a cast to QFrame would also accept labels and scroll
    // areas, which derive from it, and their overlaps would then go unreported.
    return w.metaObject() == &QFrame::staticMetaObject;
}

QString TextWithoutMnemonic(const QString &text)
{
    // A double ampersand stands for a drawn one and a single one marks the shortcut letter. The
    // doubles are parked as \x01 while the singles are removed: "Save && E&xit" becomes "Save &
    // Exit".
    QString plain = text;
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain;
}

void CheckLabel(const QLabel &label, QStringList &problems)
{
    // A label that shows a picture has no text either and ends here.
    if (label.text().isEmpty())
        return;
    // The label's own measure of its text (font, margins, indent, rich text).
    const QSize size = label.size();
    QSize needed;
    if (label.wordWrap()) {
        // Wrapped at the label's width: the longest word must fit across, every line down.
        needed = QSize(label.minimumSizeHint().width(), label.heightForWidth(size.width()));
    } else {
        needed = label.sizeHint();
    }
    // Too little room in one direction is enough: a label of 80x20 whose text needs 95x16 is
    // reported.
    if (needed.width() > size.width() || needed.height() > size.height())
        problems << QStringLiteral("%1: text needs %2, has %3").arg(Describe(label), Size(needed), Size(size));
}

// Fills the option by hand, so that the style can be asked for the room it leaves inside the
// button. The flat, menu and default features are included because a style may reserve space for
// them.
QStyleOptionButton ButtonOption(const QAbstractButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    return option;
}

void CheckButton(const QAbstractButton &button, QStringList &problems)
{
    // Measured without the shortcut marks, which take no width when the caption is drawn.
    const QString text = TextWithoutMnemonic(button.text());
    if (text.isEmpty())
        return;
    const QStyleOptionButton option = ButtonOption(button);
    QRect room;
    QStyle *style = button.style();
    if (qobject_cast<const QCheckBox *>(&button))
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    else if (qobject_cast<const QRadioButton *>(&button))
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    else if (qobject_cast<const QPushButton *>(&button))
        room = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    else if (const auto *tool = qobject_cast<const QToolButton *>(&button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A tool button shows its text when its size hint fits.
        const QSize needed = tool->sizeHint();
        if (needed.width() > tool->width() || needed.height() > tool->height())
            problems << QStringLiteral("%1: text needs %2, has %3").arg(Describe(button), Size(needed), Size(tool->size()));
        return;
    } else {
        // For other button classes no contents area is known here, so their text is not checked.
        return;
    }
    const QFontMetrics metrics(button.font());
    QSize needed(metrics.horizontalAdvance(text), metrics.height());
    // Check boxes and radio buttons are left out, so this concerns push buttons: a 16 pixel icon
    // and a 60 pixel text need 16 + 4 + 60 = 80 pixels.
    if (!option.icon.isNull() && !qobject_cast<const QCheckBox *>(&button) && !qobject_cast<const QRadioButton *>(&button))
        needed.rwidth() += option.iconSize.width() + 4;
    if (needed.width() > room.width() || needed.height() > room.height())
        problems << QStringLiteral("%1: text needs %2, has %3").arg(Describe(button), Size(needed), Size(room.size()));
}

void CheckGroupBox(const QGroupBox &box, QStringList &problems)
{
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box.alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box takes its place beside the title, so the style must know of it to put the
    // title where it is really drawn.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const QFontMetrics metrics(box.font());
    const int needed = metrics.horizontalAdvance(TextWithoutMnemonic(box.title()));
    // The style may place the title partly beyond the box, where nothing is painted, so only the
    // part inside counts as room.
    const QRect inside = label.intersected(box.rect());
    if (inside.width() < needed || inside.height() < metrics.height())
        problems << QStringLiteral("%1: title needs %2, has %3")
                        .arg(Describe(box), Size(QSize(needed, metrics.height())), Size(inside.size()));
}

void CheckCaption(const QWidget &w, QStringList &problems)
{
    if (const auto *label = qobject_cast<const QLabel *>(&w))
        CheckLabel(*label, problems);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
        CheckButton(*button, problems);
    else if (const auto *box = qobject_cast<const QGroupBox *>(&w))
        CheckGroupBox(*box, problems);
}

// Collects the children that the checks and the walk go on with. Visibility is taken relative to
// the top widget, so a form that is laid out but not shown can be checked too. Children that are
// windows of their own are skipped, as their position is not relative to the parent.
QList<const QWidget *> VisibleChildren(const QWidget &parent, const QWidget &top)
{
    QList<const QWidget *> children;
    for (const QObject *object : parent.children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (child && !child->isWindow() && child->isVisibleTo(&top) && !Decoration(*child))
            children << child;
    }
    return children;
}

void CheckSiblings(const QWidget &parent, const QList<const QWidget *> &children, QStringList &problems)
{
    if (PlacesItsOwnParts(parent) || qobject_cast<const QStackedWidget *>(&parent))
        return;
    for (qsizetype i = 0; i < children.size(); ++i) {
        // Starting at i + 1 compares each pair once, so an overlap gives one line and not two.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget &a = *children[i];
            const QWidget &b = *children[j];
            const QRect common = a.geometry().intersected(b.geometry());
            // Widgets that merely touch share no pixel: one at x 0 with width 100 and one at x 100
            // do not overlap.
            if (common.isEmpty())
                continue;
            // The frame must contain the other widget wholly. One that crosses the frame's edge is
            // still reported.
            if ((PlainFrame(a) && a.geometry().contains(b.geometry())) ||
                (PlainFrame(b) && b.geometry().contains(a.geometry())))
                continue;
            problems << QStringLiteral("%1 (%2) and %3 (%4) overlap by %5")
                            .arg(Describe(a), Rect(a.geometry()), Describe(b), Rect(b.geometry()), Size(common.size()));
        }
    }
}

void CheckTree(const QWidget &w, const QWidget &top, QStringList &problems)
{
    CheckCaption(w, problems);
    const QList<const QWidget *> children = VisibleChildren(w, top);
    for (const QWidget *child : children) {
        // Both rectangles have their origin at the top left corner of w, so they compare directly.
        if (!w.rect().contains(child->geometry()) && !InViewport(*child) && !PlacesItsOwnParts(w))
            problems << QStringLiteral("%1 (%2) sticks out of %3 (%4)")
                            .arg(Describe(*child), Rect(child->geometry()), Describe(w), Rect(w.rect()));
    }
    CheckSiblings(w, children, problems);
    // The parts of Qt's calendars, spin and combo boxes are Qt's; a scroll area's or tab
    // widget's contents are the form's own.
    if (qobject_cast<const QCalendarWidget *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w) ||
        qobject_cast<const QComboBox *>(&w))
        return;
    // Passes the same top on, so visibility is judged against the whole form at every depth.
    for (const QWidget *child : children)
        CheckTree(*child, top, problems);
}

} // namespace

// GoogleTest finds this overload through the namespace of LayoutProblemList, so the two must stay
// in the same one.
void PrintTo(const LayoutProblemList &problems, std::ostream *os)
{
    *os << problems.size() << " layout problem(s)";
    for (const QString &problem : problems)
        *os << "\n  " << problem.toStdString();
}

LayoutProblemList LayoutProblems(const QWidget &top, QSize screen)
{
    LayoutProblemList problems;
    // The window's own area, as on its picture; the frame is the window manager's.
    const QSize size = top.size();
    // A window exactly as large as the screen passes.
    if (size.width() > screen.width() || size.height() > screen.height())
        problems << QStringLiteral("%1 is %2, larger than a screen of %3").arg(Describe(top), Size(size), Size(screen));
    CheckTree(top, top, problems);
    return problems;
}

} // namespace testsupport
