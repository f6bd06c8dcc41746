/*
 * Builds small forms in memory, shows them and compares the report lines from LayoutProblems with
 * the expected ones. One form holds only intended stacking and must give an empty report. The
 * others plant clipped captions, overlaps, a widget beyond its parent's edge, an oversized window
 * or hidden widgets. Place puts child widgets at fixed pixels, so a reported rectangle can be
 * worked out by hand, and it runs before the form is shown because visibility decides what is
 * looked at. Lines turns the report into standard strings for the matchers.
 */
#include "common/layout_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testsupport::LayoutProblems;

namespace {

// The string matchers of gmock work on std::string, not on QString. toStdString gives UTF-8, so
// umlauts in the expected literals match byte for byte.
std::vector<std::string> Lines(const QStringList &problems)
{
    std::vector<std::string> lines;
    for (const QString &problem : problems)
        lines.push_back(problem.toStdString());
    return lines;
}

// Parents the widget before setting its geometry, so that the rectangle counts from the parent's
// top left corner. The parent then owns the widget and no test deletes one. Call it before the
// parent is shown: Qt leaves a child added to a visible parent hidden until it is shown itself.
// The concrete type comes back so that a caller can go on with setWordWrap, setFrameShape or hide.
template <class Widget>
Widget *Place(QWidget &parent, Widget *widget, const QString &name, const QRect &geometry)
{
    widget->setParent(&parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A form laid out as it should be, with the kinds of stacking that are meant: no problem.
TEST(LayoutCheck, ASoundFormHasNoProblems)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Bezeichnung des Vorgangs:")));
    auto *wrapped = new QLabel(QStringLiteral("Ein längerer Hinweis, der auf mehrere Zeilen umbricht, "
                                              "weil er breiter als das Fenster ist."));
    wrapped->setWordWrap(true);
    layout->addWidget(wrapped);
    auto *group = new QGroupBox(QStringLiteral("Optionen für den Ausdruck"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QCheckBox(QStringLiteral("Nur markierte Vorgänge drucken")));
    layout->addWidget(group);
    // Both pages of the tab widget, like those of the stacked widget below, lie in the same place.
    // Only the current page is visible, so this must not be reported as an overlap.
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Seite eins")), QStringLiteral("Allgemein"));
    tabs->addTab(new QLabel(QStringLiteral("Seite zwei")), QStringLiteral("Kopfzeile"));
    layout->addWidget(tabs);
    auto *stack = new QStackedWidget;
    stack->addWidget(new QPushButton(QStringLiteral("Erste Seite")));
    stack->addWidget(new QPushButton(QStringLiteral("Zweite Seite")));
    layout->addWidget(stack);
    auto *scroll = new QScrollArea;
    auto *big = new QLabel(QStringLiteral("Inhalt, der größer ist als der sichtbare Ausschnitt"));
    // Larger than the viewport on purpose: content that reaches past a scroll area can be scrolled
    // to, so it must not count as sticking out.
    big->setMinimumSize(900, 600);
    scroll->setWidget(big);
    layout->addWidget(scroll);
    // A bevel under the buttons it surrounds.
    auto *panel = new QWidget;
    panel->setMinimumSize(260, 50);
    // The bevel is created before the button and so lies beneath it. It covers the whole 260x50
    // panel and wholly contains the button at 10,10, which makes the overlap an intended one.
    auto *bevel = Place(*panel, new QFrame, QStringLiteral("Bevel1"), QRect(0, 0, 260, 50));
    bevel->setFrameShape(QFrame::Box);
    auto *ok = new QPushButton(QStringLiteral("OK"), panel);
    // The size hint keeps the caption from being clipped whatever font and style the test runs
    // with.
    ok->setGeometry(10, 10, ok->sizeHint().width(), ok->sizeHint().height());
    layout->addWidget(panel);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.show();

    EXPECT_THAT(LayoutProblems(dialog), IsEmpty());
}

// Each kind of fault on its own small form, and each found by name.
TEST(LayoutCheck, FindsClippedCaptions)
{
    QWidget form;
    form.resize(400, 300);
    Place(form, new QLabel(QStringLiteral("Anfangstermin des Vorgangs")), QStringLiteral("lblKurz"), QRect(5, 5, 40, 20));
    // Here the height falls short, not the width: the text may wrap at 150 pixels, but 20 pixels
    // of height do not hold the several lines this gives.
    auto *low = Place(form, new QLabel(QStringLiteral("Ein Hinweis, der auf mehrere Zeilen umbrechen muss, "
                                                      "damit er ganz zu lesen ist.")),
                      QStringLiteral("lblNiedrig"), QRect(5, 30, 150, 20));
    low->setWordWrap(true);
    // A caption with ample room, as a counter-check: it has no entry in the expected list.
    Place(form, new QLabel(QStringLiteral("Passt")), QStringLiteral("lblPasst"), QRect(5, 60, 200, 30));
    Place(form, new QPushButton(QStringLiteral("&Übernehmen")), QStringLiteral("btnSchmal"), QRect(5, 100, 40, 25));
    Place(form, new QCheckBox(QStringLiteral("Alle Ebenen drucken")), QStringLiteral("chkSchmal"), QRect(5, 130, 50, 20));
    Place(form, new QGroupBox(QStringLiteral("Darstellung der Balken")), QStringLiteral("gbSchmal"), QRect(5, 160, 40, 60));
    form.show();

    // ElementsAre also fixes the number and the order of the lines, which is the order in which
    // the widgets were placed. Only the start of a line is compared, since the size needed depends
    // on the font. A long caption is cut in the report: 37 characters and three dots make 40. The
    // ampersand of a shortcut is kept.
    EXPECT_THAT(Lines(LayoutProblems(form)),
                ElementsAre(StartsWith("QLabel lblKurz \"Anfangstermin des Vorgangs\": text needs "),
                            StartsWith("QLabel lblNiedrig \"Ein Hinweis, der auf mehrere Zeilen u...\": text needs "),
                            StartsWith("QPushButton btnSchmal \"&Übernehmen\": text needs "),
                            StartsWith("QCheckBox chkSchmal \"Alle Ebenen drucken\": text needs "),
                            StartsWith("QGroupBox gbSchmal \"Darstellung der Balken\": title needs ")));
}

TEST(LayoutCheck, FindsOverlappingSiblingsAndWidgetsOutsideTheirParent)
{
    QWidget form;
    form.resize(300, 200);
    Place(form, new QPushButton(QStringLiteral("OK")), QStringLiteral("btnOk"), QRect(10, 10, 100, 30));
    // btnOk covers x 10 to 110 and y 10 to 40, this button x 100 to 200 and y 20 to 50. They share
    // x 100 to 110 and y 20 to 40, hence the 10x20 in the report.
    Place(form, new QPushButton(QStringLiteral("Abbrechen")), QStringLiteral("btnAbbrechen"), QRect(100, 20, 100, 30));
    // Side by side without a common pixel: no overlap.
    Place(form, new QPushButton(QStringLiteral("Hilfe")), QStringLiteral("btnHilfe"), QRect(10, 60, 100, 30));
    // Starts at x 110, exactly where btnHilfe ends (10 + 100), so an overlap test that counted
    // touching edges would fail here.
    Place(form, new QPushButton(QStringLiteral("Mehr")), QStringLiteral("btnMehr"), QRect(110, 60, 100, 30));
    // The right edge is at 250 + 100 = 350 on a form 300 wide. The bottom edge at 180 is still
    // inside the 200, so one side is enough for a report.
    Place(form, new QPushButton(QStringLiteral("Weiter")), QStringLiteral("btnWeiter"), QRect(250, 150, 100, 30));
    // A frame that does not wholly contain the label over it is no panel.
    Place(form, new QFrame, QStringLiteral("Bevel"), QRect(10, 100, 60, 40));
    // The label runs from x 40 to 100 while the frame ends at 70, so 30x20 pixels are shared and
    // the rest of the label lies beside the frame.
    Place(form, new QLabel(QStringLiteral("Titel")), QStringLiteral("lblTitel"), QRect(40, 110, 60, 20));
    form.show();

    // Widgets outside their parent are reported before the overlaps, although btnWeiter was placed
    // after the two buttons that overlap.
    EXPECT_THAT(Lines(LayoutProblems(form)),
                ElementsAre(StartsWith("QPushButton btnWeiter \"Weiter\" (100x30 at 250,150) sticks out of QWidget"),
                            "QPushButton btnOk \"OK\" (100x30 at 10,10) and QPushButton btnAbbrechen \"Abbrechen\" "
                            "(100x30 at 100,20) overlap by 10x20",
                            "QFrame Bevel (60x40 at 10,100) and QLabel lblTitel \"Titel\" (60x20 at 40,110) overlap by 30x20"));
}

TEST(LayoutCheck, FindsAWindowLargerThanTheScreen)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmGross"));
    dialog.resize(1100, 600);
    dialog.show();
    EXPECT_THAT(Lines(LayoutProblems(dialog)), ElementsAre("QDialog frmGross is 1100x600, larger than a screen of 1024x768"));
    // Exactly the size of the screen is still allowed; the limit must be exceeded.
    dialog.resize(1024, 768);
    EXPECT_THAT(LayoutProblems(dialog), IsEmpty());
    // The width fits now and only the height is too large (780 over 768), so each dimension counts
    // by itself.
    dialog.resize(800, 780);
    EXPECT_THAT(Lines(LayoutProblems(dialog)), ElementsAre(HasSubstr("is 800x780, larger than a screen of 1024x768")));
}

// Hidden widgets and pages not shown are not on the picture.
TEST(LayoutCheck, HiddenWidgetsDoNotCount)
{
    QWidget form;
    form.resize(200, 100);
    // The same label and rectangle as in FindsClippedCaptions, where it is reported. An explicit
    // hide outlasts the later show of the form.
    Place(form, new QLabel(QStringLiteral("Anfangstermin des Vorgangs")), QStringLiteral("lblKurz"), QRect(5, 5, 40, 20))
        ->hide();
    Place(form, new QPushButton(QStringLiteral("A")), QStringLiteral("a"), QRect(10, 40, 50, 25));
    // Would cover x 20 to 70 over the first button's 10 to 60, an overlap 40 pixels wide, if it
    // were visible.
    Place(form, new QPushButton(QStringLiteral("B")), QStringLiteral("b"), QRect(20, 40, 50, 25))->hide();
    form.show();
    EXPECT_THAT(LayoutProblems(form), IsEmpty());
}

} // namespace
