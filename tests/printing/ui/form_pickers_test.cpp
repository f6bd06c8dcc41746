// The two pickers of the print form pages: the column picker appends the ticked columns on a
// side with consecutive positions; the item picker replaces a header item and pushes address
// lines down.
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "printing/ui/frm_add_fields.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace
{

// Drives the two print form pickers without showing them: a test fills a small profile, opens a
// picker on its one form, operates the grid and the Ok button, and then reads the form back. The
// pickers write straight into the form, so the checks look at the form's lists and not at a return
// value. A picker gets its area, line and alignment, or its side, before its grid is filled.
// Profile and form are built anew for each test, but within one test successive pickers work on
// the same form and see what earlier ones left there.
class FormPickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the column picker's grid is expected to show the columns in exactly
        // this sequence.
        for (const char *name : {"Nr.", "Vorgang", "Firma", "Menge"}) {
            TKX_NewColumn column;
            column.Name = QString::fromUtf8(name);
            m_profile.AddField(column);
        }
        m_profile.Formulars().AddFormular(QStringLiteral("Standard"));
        // Borrowed from the profile's list, so it is valid only while the profile keeps that form.
        m_form = m_profile.Formulars().GetFormular(0);
    }

    // Puts an item into the area directly, bypassing the picker, so neither its replacing nor its
    // pushing down affects the starting state.
    void AddItem(int area, int row, int align, int kind)
    {
        auto item = std::make_unique<TKX_PrintedField>(&m_form->Area(area));
        item->SetKind(kind);
        item->SetRow(row);
        item->SetAlign(align);
        // The list takes over ownership here; the item must not be used afterwards.
        m_form->Area(area).AddPrintedField(std::move(item));
    }
    // The items of an area as "row:kind caption", in list order.
    QStringList Items(int area) const
    {
        QStringList items;
        const TKX_PrintedFieldList &list = m_form->Area(area);
        // Row, alignment letter and caption are joined, so a page title in row 2 with alignment 2
        // would read "2M:Plantitel". List order is kept, so a comparison also checks where an item
        // was inserted.
        for (int i = 0; i < list.Count(); ++i)
            items << QStringLiteral("%1%2:%3")
                         .arg(list.GetPrintedField(i)->Row())
                         .arg(list.GetPrintedField(i)->AlignLetter(), list.GetPrintedField(i)->Caption());
        return items;
    }
    // Every row needs an item in the asked column, since the pointer is used unchecked. Captions
    // are in column 0 of the item picker but in column 1 of the column picker, whose column 0
    // holds the ticks.
    static QStringList GridTexts(const QTableWidget &grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid.rowCount(); ++r)
            texts << grid.item(r, column)->text();
        return texts;
    }
    // Chooses the entry of that caption with the keyboard and clicks Ok.
    static void ChooseAndConfirm(TfrmAddPrintFields &picker, const QString &caption)
    {
        QTableWidget &grid = picker.Grid();
        // An unknown caption gives -1, which the next check stops before any key is sent. The
        // assertions leave only this helper; the calling test carries on.
        const int row = int(GridTexts(grid, 0).indexOf(caption));
        ASSERT_GE(row, 0);
        grid.setFocus();
        // Counts from row 0, so the picker has to start with its first row current. "Druckdatum"
        // is at index 3 and takes three presses; the check after the loop catches any other start.
        for (int r = 0; r < row; ++r)
            QTest::keyClick(&grid, Qt::Key_Down);
        ASSERT_EQ(grid.currentRow(), row);
        QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    }

    TKX_ProfilDef m_profile;
    TKX_FormularDef *m_form = nullptr;
};

TEST_F(FormPickersTest, AHeaderItemReplacesTheOneAtItsLineAndAlignment)
{
    // Two items differing in both line and alignment: the first has to survive, the second is the
    // one to be replaced.
    AddItem(paHeader, 1, 1, pkFileName);
    AddItem(paHeader, 2, 2, pkPage);
    TfrmAddPrintFields picker(m_profile, *m_form);
    picker.SetArea(paHeader);
    picker.SetLine(2);
    picker.SetAlignment(2);
    picker.FillKinds();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Kopfzeilen auswählen"));
    EXPECT_EQ(GridTexts(picker.Grid(), 0),
              (QStringList{"Dateiname", "Plantitel", "Projekttitel", "Druckdatum", "Erstellungsdatum", "Seite",
                           "Projektzeitrahmen", "Kalender", "Filter", "Profil", "Formular", "Projektleiter"}));
    // Asks for isHidden and not isVisible, because in a dialog that is never shown isVisible is
    // false for every child.
    EXPECT_TRUE(picker.findChild<QLabel *>(QStringLiteral("lblAusrichtung"))->isHidden());
    EXPECT_EQ(picker.findChild<QLabel *>(QStringLiteral("lblZeile"))->text(), QStringLiteral("2"));
    ChooseAndConfirm(picker, QStringLiteral("Druckdatum"));
    EXPECT_EQ(Items(paHeader), (QStringList{"1L:Dateiname", "2M:Druckdatum"}));
    // The replacement gets the default mask of its own kind, here the print date.
    EXPECT_EQ(m_form->HeaderLines().FindItem(2, 2)->Mask(), PrintedKindDefaultMask(pkPrintDate));
}

TEST_F(FormPickersTest, AnAddressLinePushesTheLinesFromItsPlaceDown)
{
    struct Case {
        bool individual;
        int line;
        QStringList expected;
    };
    const Case cases[] = {
        {false, 2, {"1L:Name", "2L:Telefon", "3L:Straße", "4L:Land-PLZ Ort"}},
        {true, 2, {"1L:Name", "2L:Telefon", "3L:Straße", "4L:Land-PLZ Ort"}},
        // Below the block nothing moves.
        {false, 5, {"1L:Name", "2L:Straße", "3L:Land-PLZ Ort", "5L:Telefon"}},
    };
    for (const Case &c : cases) {
        // All cases share one form, so both address blocks are emptied first; leftovers would
        // spoil the item lists and the final count.
        m_form->AddressLines().Clear();
        m_form->OwnAddressLines().Clear();
        m_form->SetIndAdress(c.individual);
        const int area = c.individual ? paOwnAddress : paAddress;
        AddItem(area, 1, 1, pkName);
        AddItem(area, 2, 1, pkStreet);
        AddItem(area, 3, 1, pkCity);
        TfrmAddPrintFields picker(m_profile, *m_form);
        // The common address area is passed even in the individual case. The form's own setting
        // decides which block receives the item.
        picker.SetArea(paAddress);
        picker.SetLine(c.line);
        picker.SetAlignment(1);
        picker.FillKinds();
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Adresszeilen auswählen"));
        EXPECT_EQ(GridTexts(picker.Grid(), 0),
                  (QStringList{"Name", "Zusatz", "Straße", "Land-PLZ Ort", "Telefon", "Fax", "e-Mail"}));
        EXPECT_FALSE(picker.findChild<QLabel *>(QStringLiteral("lblAusrichtung"))->isHidden());
        EXPECT_EQ(picker.findChild<QLabel *>(QStringLiteral("lblAusrichtung"))->text(), QStringLiteral("linksbündig"));
        ChooseAndConfirm(picker, QStringLiteral("Telefon"));
        EXPECT_EQ(Items(area), c.expected) << c.individual << " " << c.line;
        // The block not selected by the setting must remain empty, which shows the item was not
        // written to the wrong one or to both.
        EXPECT_EQ(m_form->Area(c.individual ? paAddress : paOwnAddress).Count(), 0);
    }
}

TEST_F(FormPickersTest, TickedColumnsAreAppendedOnTheSideInGridOrder)
{
    TfrmAddFields picker(m_profile, *m_form);
    picker.SetSide(1);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("rechts vom Balkenplan"));
    picker.FillFields();
    QTableWidget &grid = picker.Grid();
    EXPECT_EQ(GridTexts(grid, 1), (QStringList{"Nr.", "Vorgang", "Firma", "Menge"}));
    // Space ticks the row that has the focus: "Menge" and then "Vorgang".
    grid.setFocus();
    // Ticked bottom row first, so that the result can tell grid order from ticking order:
    // "Vorgang" must still get position 0 and "Menge" position 1.
    for (int row : {3, 1}) {
        grid.setCurrentCell(row, 0);
        QTest::keyClick(&grid, Qt::Key_Space);
        ASSERT_EQ(grid.item(row, 0)->checkState(), Qt::Checked) << row;
    }
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    // A reference to the form's live list, so the last count below also sees what the later
    // pickers add.
    const TKX_FieldList &printed = m_form->PrintedColumns();
    ASSERT_EQ(printed.Count(), 2);
    EXPECT_EQ(printed.GetField(0)->Name(), QStringLiteral("Vorgang"));
    EXPECT_EQ(printed.GetField(1)->Name(), QStringLiteral("Menge"));
    EXPECT_EQ(printed.GetField(0)->Position(), 0);
    EXPECT_EQ(printed.GetField(1)->Position(), 1);
    // The side given to the picker is stored on the printed column.
    EXPECT_EQ(printed.GetField(0)->FieldPos(), 1);
    // The printed column carries the internal name of the profile column it came from, not just
    // the same visible name.
    EXPECT_EQ(printed.GetField(0)->IntName(), m_profile.FindByName(QStringLiteral("Vorgang"))->IntName());

    // The columns printed already are not offered again; with all printed, Ok adds nothing.
    TfrmAddFields second(m_profile, *m_form);
    second.FillFields();
    EXPECT_EQ(GridTexts(second.Grid(), 1), (QStringList{"Nr.", "Firma"}));
    for (int row = 0; row < 2; ++row)
        second.Grid().item(row, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(second.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    TfrmAddFields third(m_profile, *m_form);
    third.FillFields();
    EXPECT_EQ(third.Grid().rowCount(), 0);
    QTest::mouseClick(third.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    // Two columns from the first picker and two from the second; the third, with an empty grid,
    // leaves the count at 4.
    EXPECT_EQ(printed.Count(), 4);
}

} // namespace
