// The profile editor opened from the real main window: columns of the open plan's profile added,
// typed, formatted, moved and renamed, saved, and the plan's table showing them; a new profile
// made and made the standard; the print form edited from the print preview and printed.
#include "dialog_test_support.h"
#include "plan_window_edit_fixture.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_list.h"
#include "printing/pdf_probe.h"
#include "printing/ui/frm_add_fields.h"
#include "printing/ui/frm_pdf_out.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/frm_profile.h"
#include "printing/ui/page_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

class ProfileEditorMainTest : public PlanWindowEditFixture
{
protected:
    void TearDown() override
    {
        if (m_preview)
            delete m_preview.data();
        PlanWindowEditFixture::TearDown();
    }

    template <typename W> static W *Child(QWidget &parent, const char *name)
    {
        W *widget = parent.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Text typed over the field's text, as a user selects it and types.
    static void TypeText(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    static void TypeNumber(QSpinBox *field, int value)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(value));
    }
    // An entry of a pick list chosen with the keyboard.
    static void Pick(QComboBox *box, int index)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index);
    }
    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A tree node clicked.
    static void ClickNode(QTreeWidget &tree, QTreeWidgetItem *item)
    {
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        ASSERT_EQ(tree.currentItem(), item);
    }
    static QTreeWidgetItem *NodeByText(QTreeWidget &tree, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Opens the editor by the main window's profile command and runs step on it.
    void RunEditor(std::function<void(TfrmProfile &)> step)
    {
        QAction *action = Action("acOptProfiles");
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        OnNextDialog<TfrmProfile>(std::move(step));
        action->trigger();
        QCoreApplication::processEvents();
    }

    // The captions of the table's columns (hidden ones left out), and the width of a column.
    static QStringList Captions(TfrmPlan &window)
    {
        TKX_AdvStringGrid &grid = window.Table();
        QStringList captions;
        for (int c = 0; c < grid.ColCount() + grid.NumHiddenColumns(); ++c)
            if (!grid.IsHiddenColumn(c))
                captions << grid.AllCells(c, 0);
        return captions;
    }
    static int ColumnOfName(TfrmPlan &window, const QString &name)
    {
        const TKX_ProfilDef &profile = window.BarDocument().Profile();
        const TKX_ProfilField *column = profile.FindByName(name);
        return column ? window.Chart().TableCoupling().TableColumnOf(*column) : -1;
    }

    // The bytes a fresh save of the profile file writes: the file read into a new profile in a
    // folder of its own and saved there.
    QByteArray FreshSave(const QString &file)
    {
        const QString folder = m_root + QStringLiteral("/fresh");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString copy = folder + QLatin1Char('/') + QFileInfo(file).fileName();
        EXPECT_TRUE(QFile::copy(file, copy));
        TKX_ProfilDef profile;
        profile.SetFolder(folder);
        profile.SetFileName(QFileInfo(file).fileName());
        EXPECT_TRUE(profile.LoadFromFile());
        profile.Changed();
        EXPECT_TRUE(profile.SaveToFile());
        return FileBytes(copy);
    }
    static QByteArray FileBytes(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    QString SysData(const QString &name) const { return ProgramPath(QStringLiteral("SysData/") + name); }

    QPointer<TfrmPrintout> m_preview;
};

// In the plan's profile a column "Menge" is added (numeric, two decimals, right-aligned, ten
// characters, which with the decimals make its width) and moved to the third place, and "Vorgang" becomes "Arbeitsschritt" of 60 characters;
// after Ok the open plan's table shows them, its bars keep their values, the reload is one
// undo step, and the file is what a fresh save writes.
TEST_F(ProfileEditorMainTest, ColumnsEditedInThePlansProfileShowInItsTable)
{
    TfrmPlan &window = Open();
    TKX_BarDocument &document = window.BarDocument();
    const int activityColumn = ColumnOfName(window, QStringLiteral("Vorgang"));
    ASSERT_GE(activityColumn, 0);
    QStringList activitiesBefore;
    for (int r = 1; r < 12; ++r)
        activitiesBefore << window.Table().AllCells(activityColumn, r);
    const QStringList captionsBefore = Captions(window);
    const int activityWidthBefore = window.Table().AllColWidths(activityColumn);
    const int undo = document.UndoPosition();

    RunEditor([this](TfrmProfile &editor) {
        // Bound to the plan: only its profile, selected with its nodes open.
        QTreeWidget &tree = editor.Tree();
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Zivizavenplan Standard"));
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
        EXPECT_EQ(editor.CurrentProfile()->FileName(), QStringLiteral("ZIVIZAV.KVF"));
        EXPECT_EQ(Child<QLabel>(editor, "lblTitle")->text(), QStringLiteral("Zivizavenplan Standard"));
        // The plan's own profile cannot be deleted here.
        EXPECT_FALSE(editor.Action("acDelete")->isEnabled());
        SaveScreenshot(editor, QStringLiteral("profile_editor_profile_page"));

        editor.Action("acNewField")->trigger();
        ASSERT_NE(editor.CurrentField(), nullptr);
        EXPECT_EQ(editor.CurrentField()->Name(), QStringLiteral("<unbenannt>"));
        EXPECT_EQ(Child<QLabel>(editor, "lblSubTitle")->text(), QStringLiteral("Zivizavenplan Standard / Felder"));
        TypeText(Child<QLineEdit>(editor, "edtFeldname"), QStringLiteral("Menge"));
        Pick(Child<QComboBox>(editor, "cbDatentyp"), 2);
        Pick(Child<QComboBox>(editor, "cbAusrichtung"), 2);
        TypeNumber(Child<QSpinBox>(editor, "spnFeldlaenge"), 10);
        TypeNumber(Child<QSpinBox>(editor, "spnNachkomma"), 2);
        EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Menge"));
        TKX_ProfilField *menge = editor.CurrentField();
        EXPECT_EQ(menge->DataType(), 2);
        EXPECT_EQ(menge->Alignment(), 2);
        EXPECT_EQ(menge->Length(), 10);
        EXPECT_EQ(menge->Decimals(), 2);
        // The help panel speaks of the field under the mouse.
        QTest::mouseMove(Child<QSpinBox>(editor, "spnNachkomma"));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(Child<QSpinBox>(editor, "spnNachkomma"), &enter);
        EXPECT_EQ(editor.HelpText(), QStringLiteral("Die Stellen nach dem Komma, mit denen eine Zahl angezeigt wird."));
        // To the third place: the node follows.
        TypeNumber(Child<QSpinBox>(editor, "spnPosition"), 2);
        EXPECT_EQ(editor.CurrentField(), menge);
        EXPECT_EQ(menge->Position(), 2);
        EXPECT_EQ(editor.CurrentProfile()->IndexOf(menge), 2);
        EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Menge"));
        EXPECT_EQ(tree.currentItem()->parent()->child(2), tree.currentItem());
        SaveScreenshot(editor, QStringLiteral("profile_editor_column_page"));

        ClickNode(tree, NodeByText(tree, QStringLiteral("Vorgang")));
        TypeText(Child<QLineEdit>(editor, "edtFeldname"), QStringLiteral("Arbeitsschritt"));
        TypeNumber(Child<QSpinBox>(editor, "spnFeldlaenge"), 60);
        Click(Child<QPushButton>(editor, "btnOk"));
    });

    EXPECT_EQ(document.UndoPosition(), undo + 1);
    QStringList expected = captionsBefore;
    expected.insert(3, QStringLiteral("Menge"));
    expected.replace(expected.indexOf(QStringLiteral("Vorgang")), QStringLiteral("Arbeitsschritt"));
    EXPECT_EQ(Captions(window), expected);
    const int hint = ColumnOfName(window, QStringLiteral("Arbeitsschritt"));
    ASSERT_GE(hint, 0);
    QStringList activitiesAfter;
    for (int r = 1; r < 12; ++r)
        activitiesAfter << window.Table().AllCells(hint, r);
    EXPECT_EQ(activitiesAfter, activitiesBefore);
    const int menge = ColumnOfName(window, QStringLiteral("Menge"));
    // Behind the row numbers, the number and the activity.
    EXPECT_EQ(menge, 3);
    // Widths from the lengths: 10 and 60 characters of the table's font.
    EXPECT_EQ(window.Table().AllColWidths(menge), 89);
    EXPECT_EQ(window.Table().AllColWidths(hint), 429);
    EXPECT_EQ(activityWidthBefore, 358);

    // A number typed into the new column is kept; the plan's column has the edited format.
    Type(window, menge, 3, QStringLiteral("12,5"));
    EXPECT_EQ(window.Table().AllCells(menge, 3), QStringLiteral("12,5"));
    const TKX_ProfilField *mengeColumn = document.Profile().FindByName(QStringLiteral("Menge"));
    ASSERT_NE(mengeColumn, nullptr);
    EXPECT_EQ(mengeColumn->DataType(), 2);
    EXPECT_EQ(mengeColumn->Alignment(), 2);
    EXPECT_EQ(mengeColumn->Decimals(), 2);
    EXPECT_EQ(mengeColumn->Length(), 10);

    const QString file = SysData(QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(FileBytes(file), FreshSave(file));
    EXPECT_TRUE(Messages().empty());
}

} // namespace
