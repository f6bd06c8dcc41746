/*
 * Tests the filter editor against the filter file on disk: what is made in the dialog is saved,
 * read back through an INI reader or a second dialog, and applied from the plan's menu. The first
 * test opens the editor through its action and answers it as a modal dialog; the others build it
 * directly and call its methods. Conditions are filled in through the grid, by opening a cell's
 * drop-down or by setting the model's value. The tests count on the two filters that the profile
 * ZIVIZAV.KVF starts with, so a new filter is the third, at index 2.
 */
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "document/plan/calendar_row.h"
#include "document/styles/filter_field.h"
#include "document/styles/filter_file.h"
#include "document/styles/filter_file_list.h"
#include "foundation/ini_file.h"
#include "shell/ui/frm_filter_edit.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/plan_window_commands.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

namespace {

class FilterEditorTest : public PlanWindowFixture
{
protected:
    // The file that the editor loads and saves; tests read it directly to see what really reached
    // the disk.
    QString FilterFile() const { return ProgramPath(QStringLiteral("SysData/BRENT.FLT")); }
    QAction *EditAction() const { return m_window->Actions().Action(QStringLiteral("acEditFilter")); }
    // Picks an entry from the drop-down the grid opens on the cell, as the user does.
    static void Pick(QTableView &grid, int row, int column, const QString &text)
    {
        const QModelIndex cell = grid.model()->index(row, column);
        grid.setCurrentIndex(cell);
        // edit() makes the view open the delegate's editor on the cell, and indexWidget() then
        // returns that editor. It is null if the cell offers no drop-down.
        grid.edit(cell);
        auto *box = qobject_cast<QComboBox *>(grid.indexWidget(cell));
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Setting the index in code does not send activated(), which Qt keeps for a choice by the
        // user, so it is sent by hand.
        Q_EMIT box->activated(index);
        // Tells the view to put the editor away; the text is then read from the model and no
        // longer from the box.
        Q_EMIT grid.itemDelegateForIndex(cell)->closeEditor(box);
        EXPECT_EQ(cell.data().toString(), text);
    }
    // Sets the value on the model without opening an editor; a cell that refuses the text fails
    // the assertion.
    static void Type(QTableView &grid, int row, int column, const QString &text)
    {
        ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, column), text));
    }
    // Counts the visible rows of the first layer. Rows are numbered from 1, so the loop includes
    // GetRowCount() itself.
    static int VisibleRowsOf(const TKX_BarDocument &document)
    {
        const TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
        int shown = 0;
        for (int row = 1; row <= layer.GetRowCount(); ++row)
            shown += layer.GetRow(row)->Visible() ? 1 : 0;
        return shown;
    }
    // A dialog on the program's system data, loaded as the main window loads it.
    std::unique_ptr<TfrmFilter> Dialog()
    {
        // The list stays empty until LoadFilters() is called. Each call of this helper reads the
        // file anew, which is how the tests see what an earlier dialog saved.
        auto dialog = std::make_unique<TfrmFilter>(ProgramPath(QStringLiteral("SysData")), QStringLiteral("ZIVIZAV.KVF"));
        dialog->LoadFilters();
        return dialog;
    }
};

} // namespace

TEST_F(FilterEditorTest, AFilterMadeInTheEditorIsSavedToTheFilterFileAndAppliedFromThePlansMenu)
{
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    // Counted before a filter is applied, for the comparison at the end.
    const int allRows = VisibleRowsOf(document);
    ASSERT_TRUE(EditAction()->isEnabled());
    OnNextDialog<TfrmFilter>([](TfrmFilter &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter"));
        EXPECT_EQ(dialog.ChosenProfile(), QStringLiteral("ZIVIZAV.KVF"));
        EXPECT_EQ(dialog.FilterList()->model()->rowCount(), 2);
        dialog.NewAction()->trigger();
        // The number is the count of the profile's filters plus one: two exist, so the new one is
        // number 3.
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Neuer Filter 3"));
        // With the name selected, the typed keys replace it instead of being added to it. The list
        // follows the typing before the field is left.
        dialog.NameEdit()->selectAll();
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("Keine Firma"));
        EXPECT_EQ(dialog.FilterList()->currentIndex().data().toString(), QStringLiteral("Keine Firma"));
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        QTableView &grid = *dialog.Grid();
        ASSERT_EQ(grid.model()->rowCount(), 1);
        // A new condition starts with these defaults. Column 0 is the field, 1 the comparison, 2
        // the value and 3 the link between conditions.
        EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("ist gleich"));
        EXPECT_EQ(grid.model()->index(0, 3).data().toString(), QStringLiteral("UND"));
        EXPECT_EQ(grid.model()->index(0, 4).data().toString(), QStringLiteral("Falsch"));
        Pick(grid, 0, 0, QStringLiteral("Firma"));
        Pick(grid, 0, 1, QStringLiteral("beinhaltet"));
        Pick(grid, 0, 3, QStringLiteral("ODER"));
        Type(grid, 0, 2, QStringLiteral("Keine solche Firma"));
        SaveScreenshot(dialog, QStringLiteral("filter_editor"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EditAction()->trigger();

    // Loaded from disk after the dialog has closed, so nothing held in memory can hide a failed
    // save.
    TKX_IniFile ini;
    ASSERT_TRUE(ini.Load(FilterFile()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FILE2"), QStringLiteral("FileName"), {}), QStringLiteral("Keine Firma"));
    // Filters and conditions are both numbered from 0 in the section names: FIELD2_0 is the first
    // condition of the third filter, whose name stands in FILE2.
    EXPECT_EQ(ini.ReadString(QStringLiteral("FIELD2_0"), QStringLiteral("Spalte"), {}), QStringLiteral("Firma"));
    // Choices are stored as numbers and not as their captions: "beinhaltet" as 6 here, and "ODER"
    // as 1 below.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FIELD2_0"), QStringLiteral("Bedingung"), -1), 6);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("FIELD2_0"), QStringLiteral("UndOder"), -1), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("FILE0"), QStringLiteral("FileName"), {}), QStringLiteral("Nicht erledigt"))
        << "the other filters stay";

    QMenu *menu = window.PlanCommands().FilterMenu();
    ASSERT_EQ(menu->actions().size(), 3) << "the plan reads the filter file again";
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Keine Firma"));
    // The menu keeps the order of the file, so the new filter is the entry at index 2.
    menu->actions().at(2)->trigger();
    EXPECT_TRUE(window.PlanCommands().FilterActive());
    EXPECT_LT(VisibleRowsOf(document), allRows) << "no bar names that firm";
}

TEST_F(FilterEditorTest, AnUnreadableValueIsRefusedWithAMessageAndCancelLeavesTheFileAsItWas)
{
    Start();
    // The file object is gone when the lambda returns, so it is closed before the dialog works
    // with the same file.
    const QByteArray before = [this] {
        QFile file(FilterFile());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    std::unique_ptr<TfrmFilter> dialog = Dialog();
    dialog->NewAction()->trigger();
    dialog->AddCondition();
    Pick(*dialog->Grid(), 0, 0, QStringLiteral("Dauer"));
    Pick(*dialog->Grid(), 0, 1, QStringLiteral("größer als"));
    // A text that the field "Dauer" cannot read. The message repeats it unaltered between the
    // angle brackets.
    Type(*dialog->Grid(), 0, 2, QStringLiteral("system(\"rm -rf /\")"));
    m_prompt.ClearLog();
    EXPECT_FALSE(dialog->Save());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].text.startsWith(QStringLiteral("Der Wert <system(\"rm -rf /\")> ist für das Feld <Dauer>")))
        << Messages()[0].text.toStdString();
    dialog->reject();
    QFile file(FilterFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so even a rewrite with the same filters in another layout would be
    // noticed.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(FilterEditorTest, NewNamesCountTheProfilesFiltersAndACopyKeepsTheNameUntilRenamed)
{
    Start();
    std::unique_ptr<TfrmFilter> dialog = Dialog();
    // The profile is chosen in lower case but stored in the new filter as PROJEKT.KVF.
    ASSERT_TRUE(dialog->ChooseProfile(QStringLiteral("projekt.kvf")));
    EXPECT_EQ(dialog->FilterList()->model()->rowCount(), 0) << "filters of other profiles are not shown";
    // With no filter in the profile there is none to rename. The first new one is number 1, since
    // the two filters of ZIVIZAV.KVF do not count here.
    EXPECT_FALSE(dialog->NameEdit()->isEnabled());
    dialog->NewFilter();
    EXPECT_EQ(dialog->CurrentFilter()->Name, QStringLiteral("Neuer Filter 1"));
    EXPECT_EQ(dialog->CurrentFilter()->ProfileFile, QStringLiteral("PROJEKT.KVF"));

    ASSERT_TRUE(dialog->ChooseProfile(QStringLiteral("ZIVIZAV.KVF")));
    // Row 1 is the filter "Firma", the one that gets copied.
    dialog->FilterList()->setCurrentIndex(dialog->FilterList()->model()->index(1, 0));
    m_prompt.ClearLog();
    dialog->CopyFilter();
    EXPECT_EQ(dialog->CurrentFilter()->Name, QStringLiteral("Firma"));
    EXPECT_EQ(dialog->CurrentFilter()->Count(), 1) << "the conditions are copied";
    // The copy has become the current filter and still bears the name of its source, so leaving
    // the name field is refused. The single message checked next covers the copying and this call
    // together.
    EXPECT_FALSE(dialog->NameLeft());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              QStringLiteral("Filtername existiert bereits! Bitte geben Sie einen anderen \r\nNamen für den Filter ein."));
    EXPECT_FALSE(dialog->Save()) << "not written with two filters of one name";
}

TEST_F(FilterEditorTest, ConditionsMoveUpAndDownAndKeepTheirOrderAfterOk)
{
    Start();
    {
        // The block destroys the first dialog, so the order checked below can only come from the
        // file.
        std::unique_ptr<TfrmFilter> dialog = Dialog();
        dialog->NewFilter();
        for (const char *column : {"Vorgang", "Firma", "Dauer"}) {
            dialog->AddCondition();
            // A new condition is added at the end, so its row is the count less one.
            const int row = dialog->Grid()->model()->rowCount() - 1;
            Pick(*dialog->Grid(), row, 0, QString::fromUtf8(column));
            // A value that "Dauer" can read too; otherwise Save() would refuse the filter.
            Type(*dialog->Grid(), row, 2, QStringLiteral("1"));
        }
        QAbstractItemModel &grid = *dialog->Grid()->model();
        dialog->Grid()->setCurrentIndex(grid.index(0, 2));
        dialog->MoveCondition(-1); // the first does not move up
        dialog->Grid()->setCurrentIndex(grid.index(2, 2));
        dialog->MoveCondition(1); // the last does not move down
        // The current row decides which condition moves. The two calls at the ends change nothing,
        // so this one starts from Vorgang, Firma, Dauer with row 2 current and gives Vorgang,
        // Dauer, Firma. The selection goes along to row 1, so a repeated call would move the same
        // condition on.
        dialog->MoveCondition(-1);
        EXPECT_EQ(dialog->Grid()->currentIndex().row(), 1);
        ASSERT_TRUE(dialog->Save());
    }
    std::unique_ptr<TfrmFilter> again = Dialog();
    // Making the saved filter current fills the grid with its conditions; it comes third, after
    // the two already in the file.
    again->FilterList()->setCurrentIndex(again->FilterList()->model()->index(2, 0));
    QStringList order;
    for (int row = 0; row < again->Grid()->model()->rowCount(); ++row)
        order << again->Grid()->model()->index(row, 0).data().toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("Vorgang"), QStringLiteral("Dauer"), QStringLiteral("Firma")}));
}

// A condition's value longer than the grid's text field of old goes to the file whole, and comes
// back whole after the filter was shown and saved again.
TEST_F(FilterEditorTest, ALongValueGoesToTheFileWholeAndStaysWholeOverAnotherSave)
{
    Start();
    const QString longValue = QString(80, QLatin1Char('x'));
    {
        std::unique_ptr<TfrmFilter> dialog = Dialog();
        dialog->NewFilter();
        dialog->AddCondition();
        Pick(*dialog->Grid(), 0, 0, QStringLiteral("Vorgang"));
        Type(*dialog->Grid(), 0, 2, longValue);
        ASSERT_TRUE(dialog->Save());
    }
    std::unique_ptr<TfrmFilter> again = Dialog();
    again->FilterList()->setCurrentIndex(again->FilterList()->model()->index(2, 0));
    EXPECT_EQ(again->Grid()->model()->index(0, 2).data().toString(), longValue);
    // Saved without any edit, so a value shortened while being loaded or shown would now reach the
    // file and be found below.
    ASSERT_TRUE(again->Save());
    TKX_IniFile ini;
    ASSERT_TRUE(ini.Load(FilterFile()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FIELD2_0"), QStringLiteral("Value"), {}), longValue);
}
