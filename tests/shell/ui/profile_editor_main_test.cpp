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
#include <QProgressBar>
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
    // A tick box clicked on its box.
    static void ClickBox(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // A tree node clicked.
    static void ClickNode(QTreeWidget &tree, QTreeWidgetItem *item)
    {
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        ASSERT_EQ(tree.currentItem(), item);
    }
    // The node of that caption below the selected node's profile.
    static QTreeWidgetItem *NodeByText(QTreeWidget &tree, const QString &text)
    {
        QTreeWidgetItem *top = tree.currentItem();
        while (top && top->parent())
            top = top->parent();
        const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem *item : found) {
            QTreeWidgetItem *up = item;
            while (up->parent())
                up = up->parent();
            if (up == top)
                return item;
        }
        return nullptr;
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
    // A profile file of the system data folder read anew (null when it does not read).
    std::unique_ptr<TKX_ProfilDef> Reread(const QString &name) const
    {
        auto profile = std::make_unique<TKX_ProfilDef>();
        profile->SetFolder(ProgramPath(QStringLiteral("SysData")));
        profile->SetFileName(name);
        return profile->LoadFromFile() ? std::move(profile) : nullptr;
    }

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

namespace
{

class ProfileFormEditorTest : public ProfileEditorMainTest
{
protected:
    void TearDown() override
    {
        if (m_savedAskPicture)
            TfrmProfile::AskPictureFile = m_savedAskPicture;
        ProfileEditorMainTest::TearDown();
    }

    // A picture file of that size in one colour, which the editor's picture chooser answers.
    QString UseLogo(int width, int height, Qt::GlobalColor color)
    {
        const QString logo = m_root + QStringLiteral("/logo.png");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(logo));
        m_savedAskPicture = TfrmProfile::AskPictureFile;
        TfrmProfile::AskPictureFile = [logo](QWidget *) { return logo; };
        return logo;
    }
    std::function<QString(QWidget *)> m_savedAskPicture;

    // Opens the preview from the main window: the print dialog (preview ticked by the command)
    // accepted as it is.
    TfrmPrintout &OpenPreview()
    {
        QAction *preview = Action("acFilePreview");
        OnNextDialog<TfrmPrintDef>([](TfrmPrintDef &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        preview->trigger();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmPrintout *>(widget); form && form->isVisible())
                m_preview = form;
        EXPECT_FALSE(m_preview.isNull());
        return *m_preview;
    }

    // A cell of a grid clicked.
    static void ClickCell(QTableWidget *grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
        ASSERT_EQ(grid->currentRow(), row);
        ASSERT_EQ(grid->currentColumn(), column);
    }
    // A text typed into a grid's cell: F2, the text, Enter.
    static void TypeCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        ClickCell(grid, row, column);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the text over from the event loop.
        QCoreApplication::processEvents();
    }
    // The picker a "Hinzu" button opens, answered with the entry of that caption.
    static void AddPrintItem(QPushButton *add, const QString &caption, const QString &expectedTitle)
    {
        OnNextDialog<TfrmAddPrintFields>([caption, expectedTitle](TfrmAddPrintFields &picker) {
            EXPECT_EQ(picker.windowTitle(), expectedTitle);
            QTableWidget &grid = picker.Grid();
            for (int r = 0; r < grid.rowCount(); ++r)
                if (grid.item(r, 0)->text() == caption)
                    grid.setCurrentCell(r, 0);
            ASSERT_EQ(grid.currentItem()->text(), caption);
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        Click(add);
    }

    // Prints the preview's pages to a PDF beside the plan through the PDF wizard; its name.
    QString PrintToPdf(TfrmPrintout &preview)
    {
        const QString pdf = m_plans + QStringLiteral("/rohbau-lindenstrasse.pdf");
        QFile::remove(pdf);
        OnNextDialog<TfrmPDFOut>([](TfrmPDFOut &wizard) {
            QTest::mouseClick(wizard.findChild<QPushButton *>(QStringLiteral("btnNext")), Qt::LeftButton);
            EXPECT_EQ(wizard.CurrentPage(), TfrmPDFOut::pgSuccess);
            QTest::mouseClick(wizard.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        });
        preview.Action("bbPrintToPDF")->trigger();
        return pdf;
    }
};

// From the preview's "Formular bearbeiten" the editor shows only the forms, the printed one
// selected; the header gets the calendar on a new line and a page count masked anew, the footer
// loses the form's name and gets the profile's, the address becomes the form's own with a
// telephone line pushed in, and a logo of 600 x 300 pixels goes into the bottom right corner.
// The preview is laid out again and the PDF printed from it shows all of it.
TEST_F(ProfileFormEditorTest, AFormEditedFromThePreviewPrintsItsHeaderFooterAddressAndLogo)
{
    Open();
    const QString logo = UseLogo(600, 300, Qt::red);

    TfrmPrintout &preview = OpenPreview();
    QAction *edit = preview.Action("bbEditFormular");
    ASSERT_TRUE(edit->isEnabled());
    OnNextDialog<TfrmProfile>([&](TfrmProfile &editor) {
        QTreeWidget &tree = editor.Tree();
        EXPECT_EQ(NodeByText(tree, QStringLiteral("Felder")), nullptr);
        for (const char *name : {"acNew", "acCopy", "acDelete"})
            EXPECT_FALSE(editor.Action(name)->isEnabled()) << name;
        ASSERT_NE(editor.CurrentForm(), nullptr);
        EXPECT_EQ(editor.CurrentForm()->FormName(), QStringLiteral("Standard"));
        EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Standard"));
        EXPECT_EQ(Child<QLabel>(editor, "lblSubTitle")->text(), QStringLiteral("Zivizavenplan Standard / Formulare"));
        TKX_FormularDef &form = *editor.CurrentForm();
        auto *tabs = Child<QTabWidget>(editor, "pgForm");
        SaveScreenshot(editor, QStringLiteral("form_editor_general"));

        // Header: the calendar on the second line at the left; the page count masked anew.
        tabs->setCurrentIndex(2);
        auto *head = Child<QTableWidget>(editor, "dbgHeadlines");
        // Two lines used and one empty line after them.
        EXPECT_EQ(head->rowCount(), 3);
        EXPECT_EQ(head->item(0, 1)->text(), QStringLiteral("Plantitel"));
        ClickCell(head, 1, 0);
        AddPrintItem(Child<QPushButton>(editor, "btnHeadAdd"), QStringLiteral("Kalender"),
                     QStringLiteral("Kopfzeilen auswählen"));
        EXPECT_EQ(head->item(1, 0)->text(), QStringLiteral("Kalender"));
        ClickCell(head, 1, 0);
        TypeText(Child<QLineEdit>(editor, "edtHeadMask"), QStringLiteral("Arbeitskalender: %s"));
        ClickCell(head, 1, 2);
        EXPECT_EQ(Child<QLabel>(editor, "lblHeadInfo")->text(),
                  QStringLiteral("Seite   Zeile: 2   Seitenausrichtung: rechtsbündig"));
        TypeText(Child<QLineEdit>(editor, "edtHeadMask"), QStringLiteral("Blatt %d von %d"));
        EXPECT_EQ(form.HeaderLines().FindItem(2, 3)->Mask(), QStringLiteral("Blatt %d von %d"));
        EXPECT_EQ(form.HeaderLines().FindItem(2, 1)->Mask(), QStringLiteral("Arbeitskalender: %s"));
        SaveScreenshot(editor, QStringLiteral("form_editor_header"));

        // Footer: the form's name goes, the profile's name comes in at the right of line 1.
        tabs->setCurrentIndex(3);
        auto *foot = Child<QTableWidget>(editor, "dbgFootlines");
        EXPECT_EQ(foot->rowCount(), 5);
        ClickCell(foot, 3, 0);
        EXPECT_EQ(foot->item(3, 0)->text(), QStringLiteral("Formular"));
        Click(Child<QPushButton>(editor, "btnFootDelete"));
        EXPECT_EQ(form.FooterLines().FindItem(4, 1), nullptr);
        ClickCell(foot, 0, 2);
        AddPrintItem(Child<QPushButton>(editor, "btnFootAdd"), QStringLiteral("Profil"),
                     QStringLiteral("Fußzeilen auswählen"));
        ClickCell(foot, 0, 2);
        TypeText(Child<QLineEdit>(editor, "edtFootMask"), QStringLiteral("Spaltenprofil: %s"));
        SaveScreenshot(editor, QStringLiteral("form_editor_footer"));

        // Address: the form's own, with its values typed; a telephone line pushed in at line 2.
        tabs->setCurrentIndex(4);
        auto *address = Child<QTableWidget>(editor, "dbgAddress");
        const int plainItems = form.AddressLines().Count();
        ASSERT_GT(plainItems, 2);
        ClickBox(Child<QCheckBox>(editor, "chkIndAdresse"));
        ASSERT_TRUE(form.IndAdress());
        EXPECT_EQ(form.OwnAddressLines().Count(), plainItems);
        TypeCell(address, 0, 1, QStringLiteral("Baufirma Muster GmbH"));
        EXPECT_EQ(form.OwnAddressLines().FindItem(1, 1)->Value(), QStringLiteral("Baufirma Muster GmbH"));
        ClickCell(address, 1, 1);
        AddPrintItem(Child<QPushButton>(editor, "btnAddressAdd"), QStringLiteral("Telefon"),
                     QStringLiteral("Adresszeilen auswählen"));
        EXPECT_EQ(form.OwnAddressLines().FindItem(2, 1)->Kind(), int(pkPhone));
        EXPECT_EQ(form.OwnAddressLines().FindItem(3, 1)->Kind(), int(pkAddition));
        TypeCell(address, 1, 1, QStringLiteral("0711 123456"));
        ClickCell(address, 1, 1);
        TypeText(Child<QLineEdit>(editor, "edtAddressMask"), QStringLiteral("Tel. %s"));
        QTest::keyClick(Child<QLineEdit>(editor, "edtAddressMask"), Qt::Key_Return);
        EXPECT_EQ(form.OwnAddressLines().FindItem(2, 1)->Value(), QStringLiteral("0711 123456"));
        EXPECT_EQ(form.OwnAddressLines().FindItem(2, 1)->Mask(), QStringLiteral("Tel. %s"));
        SaveScreenshot(editor, QStringLiteral("form_editor_address"));

        // Logo: 600 x 300 pixels are 25.4 x 12.7 mm at 600 dpi, in the bottom right corner.
        tabs->setCurrentIndex(5);
        Click(Child<QPushButton>(editor, "btnGraphicAdd"));
        ASSERT_EQ(form.Pictures().Count(), 1);
        const TKX_FormularPicture &picture = *form.Pictures().GetItem(0);
        EXPECT_EQ(picture.FileName(), logo);
        EXPECT_EQ(picture.Title(), QStringLiteral("logo.png"));
        EXPECT_DOUBLE_EQ(picture.Width(), 25.4);
        EXPECT_DOUBLE_EQ(picture.Height(), 12.7);
        EXPECT_DOUBLE_EQ(picture.Top(), 12.7);
        EXPECT_DOUBLE_EQ(picture.Left(), -25.4);
        EXPECT_EQ(picture.TopRef(), 1);
        EXPECT_EQ(picture.LeftRef(), 1);
        EXPECT_EQ(Child<QSpinBox>(editor, "spnGrafikBreite")->value(), 25);
        EXPECT_EQ(Child<QSpinBox>(editor, "spnGrafikHoehe")->value(), 12);
        EXPECT_EQ(Child<QSpinBox>(editor, "spnGrafikOben")->value(), 12);
        EXPECT_EQ(Child<QSpinBox>(editor, "spnGrafikLinks")->value(), -25);
        SaveScreenshot(editor, QStringLiteral("form_editor_logo"));
        tabs->setCurrentIndex(1);
        SaveScreenshot(editor, QStringLiteral("form_editor_page"));
        tabs->setCurrentIndex(6);
        SaveScreenshot(editor, QStringLiteral("form_editor_legend"));
        Click(Child<QPushButton>(editor, "btnOk"));
    });
    edit->trigger();
    QCoreApplication::processEvents();

    const QString file = SysData(QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(FileBytes(file), FreshSave(file));
    const std::unique_ptr<TKX_ProfilDef> reread = Reread(QStringLiteral("ZIVIZAV.KVF"));
    ASSERT_NE(reread, nullptr);
    const TKX_FormularDef *saved = reread->Formulars().FindByName(QStringLiteral("Standard"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->OwnAddressLines().FindItem(1, 1)->Value(), QStringLiteral("Baufirma Muster GmbH"));
    EXPECT_EQ(saved->Pictures().Count(), 1);

    EXPECT_FALSE(SaveScreenshot(preview, QStringLiteral("form_editor_preview_after")).isEmpty());
    const QString pdf = PrintToPdf(preview);
    // The PDF's text with its ligatures spelled out.
    const QString text = PdfText(pdf).replace(QChar(0xFB01), QStringLiteral("fi"));
    ASSERT_EQ(PdfInfo(pdf).Pages, 3);
    for (const char *line : {"Blatt 1 von 3", "Blatt 2 von 3", "Blatt 3 von 3"})
        EXPECT_EQ(text.count(QString::fromUtf8(line)), 1) << line;
    for (const char *line : {"Arbeitskalender: Baden-Württemberg", "Spaltenprofil: Zivizavenplan Standard", "Baufirma Muster GmbH", "Tel. 0711 123456",
                             "Profil: Zivizavenplan Standard"})
        EXPECT_EQ(text.count(QString::fromUtf8(line)), 3) << line;
    EXPECT_FALSE(text.contains(QStringLiteral("Formular: Standard")));
    EXPECT_FALSE(text.contains(QStringLiteral("Seite 1 von 3")));
    // The logo fills the bottom right corner inside the margins: 25.4 x 12.7 mm at 50 dpi are
    // 50 x 25 pixels, 10 mm (20 pixels) in from the sheet's edges.
    for (int p = 1; p <= 3; ++p) {
        const QImage page = PdfPage(pdf, p, 50, m_root);
        ASSERT_FALSE(page.isNull());
        page.save(QStringLiteral("screens/form_editor_printed_page_%1.png").arg(p));
        const QPoint logoMiddle(page.width() - 20 - 25, page.height() - 20 - 12);
        const QColor logoColor = page.pixelColor(logoMiddle);
        EXPECT_GE(logoColor.red(), 240) << p;
        EXPECT_LE(logoColor.green(), 16) << p;
        EXPECT_LE(logoColor.blue(), 16) << p;
        // Nothing of it reaches into the margin beside and below it.
        EXPECT_EQ(page.pixelColor(page.width() - 10, logoMiddle.y()).name(), QStringLiteral("#ffffff")) << p;
        EXPECT_EQ(page.pixelColor(logoMiddle.x(), page.height() - 10).name(), QStringLiteral("#ffffff")) << p;
    }
}

} // namespace

namespace
{

// Without a plan every profile of the system data folder is listed; a new profile is made,
// named (a name another profile has in other letter case is refused), made the standard and
// saved under a file name of its own, which the user's settings take as the standard.
TEST_F(ProfileEditorMainTest, ANewProfileBecomesTheStandardUnderTheFileItsSaveGaveIt)
{
    Start();
    RunEditor([this](TfrmProfile &editor) {
        QTreeWidget &tree = editor.Tree();
        ASSERT_EQ(tree.topLevelItemCount(), 7);
        editor.Action("acNew")->trigger();
        ASSERT_EQ(tree.topLevelItemCount(), 8);
        // "<" sorts before the letters: the new profile stands first and is selected.
        EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("<Unbenannt 1>"));
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
        TKX_ProfilDef *made = editor.CurrentProfile();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->FileName().isEmpty());
        EXPECT_EQ(made->Formulars().Count(), 1);
        QStringList columns;
        for (int i = 0; i < made->Count(); ++i)
            columns << made->GetField(i)->Name();
        EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), made->Count());
        EXPECT_EQ(Child<QLabel>(editor, "lblDateiDatum")->text(), QStringLiteral("<unbekannt>"));

        auto *name = Child<QLineEdit>(editor, "edtProfilName");
        TypeText(name, QStringLiteral("ZIVIZAVENPLAN standard"));
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, QStringLiteral("Profilname existiert bereits! Bitte geben Sie einen anderen Namen ein."));
        EXPECT_EQ(name->text(), QStringLiteral("<Unbenannt 1>"));
        EXPECT_EQ(made->ProfilName(), QStringLiteral("<Unbenannt 1>"));
        TypeText(name, QStringLiteral("Tiefbau"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Tiefbau"));
        auto *standard = Child<QCheckBox>(editor, "chkStandard");
        EXPECT_FALSE(standard->isChecked());
        ClickBox(standard);
        EXPECT_TRUE(standard->isChecked());
        EXPECT_TRUE(tree.topLevelItem(0)->font(0).bold());
        // Unticking is refused.
        ClickBox(standard);
        EXPECT_TRUE(standard->isChecked());
        SaveScreenshot(editor, QStringLiteral("profile_editor_new_profile"));
        Click(Child<QPushButton>(editor, "btnOk"));
    });

    const QString standard = m_state->UserSettings.ReadString(QStringLiteral("Standard"), QStringLiteral("Profil"));
    EXPECT_EQ(standard.toUpper(), QStringLiteral("TIEFBA1.KVF"));
    const QString file = SysData(standard);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(FileBytes(file), FreshSave(file));
    const std::unique_ptr<TKX_ProfilDef> reread = Reread(standard);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->ProfilName(), QStringLiteral("Tiefbau"));
    EXPECT_EQ(reread->Formulars().GetFormular(0)->FormName(), QStringLiteral("Standard"));

    // "Abbrechen" after one change asks each time, naming one changed profile; No stays, OK
    // closes and writes nothing.
    const QByteArray zivizav = FileBytes(SysData(QStringLiteral("ZIVIZAV.KVF")));
    m_prompt.ClearLog();
    RunEditor([this](TfrmProfile &editor) {
        editor.SelectNode(editor.Profiles().Count() - 1, TfrmProfile::nkProfile, -1);
        EXPECT_EQ(editor.CurrentProfile()->FileName(), QStringLiteral("ZIVIZAV.KVF"));
        Pick(Child<QComboBox>(editor, "cbProfilTyp"), 3);
        m_prompt.Queue(prNo);
        Click(Child<QPushButton>(editor, "btnCancel"));
        EXPECT_TRUE(editor.isVisible());
        m_prompt.Queue(prOK);
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
    const QString asked = QStringLiteral("Sie haben in 1 Profil(en) Änderung(en) gemacht.\r\nWollen Sie diese Änderungen verwerfen?");
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[0].text, asked);
    EXPECT_EQ(Questions()[1].text, asked);
    EXPECT_EQ(FileBytes(SysData(QStringLiteral("ZIVIZAV.KVF"))), zivizav);
}

// A column whose values an open plan holds is deleted only after a question that says how many
// values go; a system column is refused.
TEST_F(ProfileEditorMainTest, DeletingAColumnWithValuesInAnOpenPlanAsksFirst)
{
    TfrmPlan &window = Open();
    const QByteArray zivizav = FileBytes(SysData(QStringLiteral("ZIVIZAV.KVF")));
    const int columns = window.BarDocument().Profile().Count();
    RunEditor([this](TfrmProfile &editor) {
        QTreeWidget &tree = editor.Tree();
        ClickNode(tree, NodeByText(tree, QStringLiteral("Vorgang")));
        EXPECT_TRUE(editor.Action("acDelete")->isEnabled());
        m_prompt.Queue(prYes);
        m_prompt.Queue(prNo);
        editor.Action("acDelete")->trigger();
        EXPECT_NE(editor.CurrentProfile()->FindByName(QStringLiteral("Vorgang")), nullptr);
        ClickNode(tree, NodeByText(tree, QStringLiteral("Start")));
        m_prompt.Queue(prYes);
        editor.Action("acDelete")->trigger();
        EXPECT_NE(editor.CurrentProfile()->FindByName(QStringLiteral("Start")), nullptr);
        // Nothing changed: Abbrechen closes without asking.
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
    const std::vector<TKX_ScriptedPrompt::Entry> questions = Questions();
    ASSERT_EQ(questions.size(), 3u);
    // Every bar of the plan with an activity text, in both layers.
    int named = 0;
    for (const auto &layer : window.BarDocument().Layers())
        for (const auto &bar : layer->Bars())
            named += bar->GetActivityPlainText().isEmpty() ? 0 : 1;
    EXPECT_EQ(named, 75);
    EXPECT_EQ(questions[0].text, QStringLiteral("Wollen Sie das Feld <Vorgang> löschen ?"));
    EXPECT_EQ(questions[1].text, QStringLiteral("Das Feld <Vorgang> enthält in geöffneten Plänen 75 Wert(e).\r\nDiese Werte "
                                                "gehen verloren, sobald die Änderungen gespeichert werden.\r\n"
                                                "Wollen Sie das Feld trotzdem löschen?"));
    EXPECT_EQ(questions[2].text, QStringLiteral("Wollen Sie das Feld <Start> löschen ?"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              QStringLiteral("Dieses Feld kann nicht gelöscht werden, da es sich um ein Systemfeld handelt !!!"));
    EXPECT_EQ(window.BarDocument().Profile().Count(), columns);
    EXPECT_EQ(FileBytes(SysData(QStringLiteral("ZIVIZAV.KVF"))), zivizav);
}

} // namespace

namespace
{

// The column page's rules: the link-text column cannot be shown, a bar text position another
// column holds is taken only after a Yes, a fifth hint text is refused; copies of a column and
// a form take everything but their names.
TEST_F(ProfileEditorMainTest, TheColumnPageKeepsBarTextsAndHintsConsistentAndCopiesTakeTheSettings)
{
    Start();
    RunEditor([this](TfrmProfile &editor) {
        QTreeWidget &tree = editor.Tree();
        ASSERT_TRUE(editor.SelectNode(editor.Profiles().Count() - 1, TfrmProfile::nkField, 17));
        ASSERT_EQ(editor.CurrentField()->Name(), QStringLiteral("Link info"));
        EXPECT_FALSE(Child<QCheckBox>(editor, "chkSichtbar")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(editor, "chkSichtbar")->isEnabled());

        // "Firma" to the right of the bar, where "Vorgang" stands: No keeps both.
        ClickNode(tree, NodeByText(tree, QStringLiteral("Firma")));
        TKX_ProfilDef &profile = *editor.CurrentProfile();
        TKX_ProfilField &firma = *editor.CurrentField();
        TKX_ProfilField &vorgang = *profile.FindByName(QStringLiteral("Vorgang"));
        ASSERT_EQ(vorgang.BarText().Position(), 3);
        auto *barText = Child<QComboBox>(editor, "cbBalkentext");
        // Typing the entry's first letter picks it at once.
        m_prompt.Queue(prNo);
        barText->setFocus();
        QTest::keyClicks(barText, QStringLiteral("r"));
        EXPECT_EQ(barText->currentIndex(), 0);
        EXPECT_EQ(firma.BarText().Position(), 0);
        EXPECT_EQ(vorgang.BarText().Position(), 3);
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        m_prompt.Queue(prYes);
        QTest::keyClicks(barText, QStringLiteral("r"));
        EXPECT_EQ(firma.BarText().Position(), 3);
        EXPECT_EQ(firma.BarText().FieldName(), firma.IntName());
        EXPECT_EQ(vorgang.BarText().Position(), 0);
        EXPECT_TRUE(vorgang.BarText().FieldName().isEmpty());

        // Hint texts: "Vorgang" has one; three more fit, the fifth is refused.
        editor.findChild<QTabWidget *>(QStringLiteral("pgField"))->setCurrentIndex(1);
        for (const char *name : {"Firma", "Kosten", "Dauer", "Start"}) {
            ClickNode(tree, NodeByText(tree, QString::fromUtf8(name)));
            ClickBox(Child<QCheckBox>(editor, "chkHinweis"));
        }
        EXPECT_FALSE(profile.FindByName(QStringLiteral("Start"))->Caption());
        EXPECT_FALSE(Child<QCheckBox>(editor, "chkHinweis")->isChecked());
        ASSERT_EQ(profile.CaptionList().size(), 4u);
        EXPECT_EQ(Child<QLabel>(editor, "lblHinweisVorschau")->text(),
                  QStringLiteral("{Vorgang}<br>{Firma}<br>{Kosten}<br>{Dauer}"));
        SaveScreenshot(editor, QStringLiteral("profile_editor_hint_page"));

        // A copy of "Kosten" keeps its settings under a new internal name.
        ClickNode(tree, NodeByText(tree, QStringLiteral("Kosten")));
        const int columns = profile.Count();
        m_prompt.Queue(prYes);
        editor.Action("acCopy")->trigger();
        ASSERT_EQ(profile.Count(), columns + 1);
        const TKX_ProfilField &copy = *editor.CurrentField();
        EXPECT_EQ(copy.Name(), QStringLiteral("<unbenannt>"));
        EXPECT_EQ(copy.IntName(), QStringLiteral("Spalte19"));
        EXPECT_EQ(copy.DataType(), 2);
        EXPECT_EQ(copy.Length(), 12);
        EXPECT_EQ(copy.Position(), columns);
        EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("<unbenannt>"));

        // A copy of the form "Nur Tabelle" is "<Unbenannt 1>" with its settings.
        ClickNode(tree, NodeByText(tree, QStringLiteral("Nur Tabelle")));
        const TKX_FormularDef &source = *editor.CurrentForm();
        m_prompt.Queue(prYes);
        editor.Action("acCopy")->trigger();
        ASSERT_NE(editor.CurrentForm(), &source);
        EXPECT_EQ(editor.CurrentForm()->FormName(), QStringLiteral("<Unbenannt 1>"));
        EXPECT_EQ(editor.CurrentForm()->FormularType(), source.FormularType());
        EXPECT_EQ(editor.CurrentForm()->PrintedColumns().Count(), source.PrintedColumns().Count());
        EXPECT_EQ(profile.Formulars().Count(), 3);
        m_prompt.Queue(prOK);
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
    const std::vector<TKX_ScriptedPrompt::Entry> questions = Questions();
    ASSERT_EQ(questions.size(), 5u);
    EXPECT_EQ(questions[0].text, QStringLiteral("Die Balkentext Position <rechts vom Balken> ist bereits mit dem Feld "
                                                "<Vorgang> verbunden! Möchten Sie diese Verbindung lösen?"));
    EXPECT_EQ(questions[1].text, questions[0].text);
    EXPECT_EQ(questions[2].text, QStringLiteral("Wollen Sie das Feld <Kosten> kopieren ?"));
    EXPECT_EQ(questions[3].text, QStringLiteral("Wollen Sie das Formular <Nur Tabelle> kopieren ?"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, QStringLiteral("Die maximale Anzahl von 4 Hinweistexten ist bereits erreicht! Sie "
                                                 "können keinen weiteren Hinweistext hinzufügen."));
}

} // namespace

namespace
{

// The editor's tree and tool bar carry pictures: each node kind its own, the selected node the
// picture 5 places further (a profile keeps its type's), the commands theirs; while the editor
// reads the profiles the main window's status bar says so and counts them, and is cleared after.
TEST_F(ProfileEditorMainTest, TheTreeAndToolBarHavePicturesAndTheStatusBarFollowsTheReading)
{
    TfrmPlan &window = Open();
    TfrmHaupt &main = *m_window;
    QStringList progress;
    QObject::connect(main.StatusProgress(), &QProgressBar::valueChanged, &main, [&main, &progress](int value) {
        progress << QStringLiteral("%1|%2|%3").arg(main.StatusText()->text()).arg(value).arg(main.StatusProgress()->maximum());
    });
    RunEditor([this](TfrmProfile &editor) {
        auto picture = [](const QIcon &icon) { return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32); };
        std::vector<QImage> pictures;
        for (const char *name : {"acNew", "acCopy", "acDelete"}) {
            ASSERT_FALSE(editor.Action(name)->icon().isNull()) << name;
            pictures.push_back(picture(editor.Action(name)->icon()));
        }
        for (int image : {0, 1, 2, 3, 5, 6, 7, 8}) {
            ASSERT_FALSE(editor.NodeImage(image).isNull()) << image;
            pictures.push_back(picture(editor.NodeImage(image)));
        }
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
        // The new column and the new form show the pictures of their nodes.
        EXPECT_EQ(picture(editor.Action("acNewField")->icon()), picture(editor.NodeImage(3)));
        EXPECT_EQ(picture(editor.Action("acNewFormular")->icon()), picture(editor.NodeImage(2)));

        QTreeWidget &tree = editor.Tree();
        QTreeWidgetItem *profile = tree.topLevelItem(0);
        ASSERT_EQ(tree.currentItem(), profile);
        const qint64 typePicture = profile->icon(0).cacheKey();
        EXPECT_FALSE(profile->icon(0).isNull());
        auto image = [&editor](QTreeWidgetItem *item) {
            for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
                if (item->icon(0).cacheKey() == editor.NodeImage(i).cacheKey())
                    return i;
            return -1;
        };
        QTreeWidgetItem *fields = NodeByText(tree, QStringLiteral("Felder"));
        QTreeWidgetItem *forms = NodeByText(tree, QStringLiteral("Formulare"));
        QTreeWidgetItem *activity = NodeByText(tree, QStringLiteral("Vorgang"));
        QTreeWidgetItem *start = NodeByText(tree, QStringLiteral("Start"));
        QTreeWidgetItem *form = NodeByText(tree, QStringLiteral("Standard"));
        EXPECT_EQ(image(fields), 0);
        EXPECT_EQ(image(forms), 1);
        EXPECT_EQ(image(form), 2);
        EXPECT_EQ(image(activity), 3);
        EXPECT_EQ(image(start), 3);
        // Each click: the node clicked shows its selected picture, the node left its own again.
        const struct {
            QTreeWidgetItem *clicked;
            int selected;
            QTreeWidgetItem *left;
            int own;
        } clicks[] = {{activity, 8, profile, -1}, {start, 8, activity, 3}, {form, 7, start, 3},
                      {fields, 5, form, 2},       {forms, 6, fields, 0}};
        for (const auto &click : clicks) {
            ClickNode(tree, click.clicked);
            EXPECT_EQ(image(click.clicked), click.selected) << click.clicked->text(0).toStdString();
            EXPECT_EQ(image(click.left), click.own) << click.left->text(0).toStdString();
        }
        EXPECT_EQ(profile->icon(0).cacheKey(), typePicture);
        SaveScreenshot(editor, QStringLiteral("profile_editor_forms_info"));
        ClickNode(tree, fields);
        SaveScreenshot(editor, QStringLiteral("profile_editor_fields_info"));
        ClickNode(tree, profile);
        EXPECT_EQ(image(fields), 0);
        EXPECT_EQ(profile->icon(0).cacheKey(), typePicture);
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
    // Bound to the plan: one profile read.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Profile werden gesucht ...|15|100"),
                                     QStringLiteral("Profile werden geladen ...|0|1"),
                                     QStringLiteral("Profile werden geladen ...|1|1"), QStringLiteral("|0|100")}));
    EXPECT_TRUE(main.StatusText()->text().isEmpty());
    EXPECT_FALSE(window.BarDocument().IsModified());
}

// Choosing "Link Info" as a column's link unticks and locks "sichtbar" at once (the column
// becomes hidden); another link unlocks it, and the column shows again only when ticked.
TEST_F(ProfileEditorMainTest, TheLinkTextColumnCannotBeMadeVisibleOnTheColumnPage)
{
    Open();
    RunEditor([this](TfrmProfile &editor) {
        editor.Action("acNewField")->trigger();
        TKX_ProfilField *column = editor.CurrentField();
        ASSERT_NE(column, nullptr);
        auto *visible = Child<QCheckBox>(editor, "chkSichtbar");
        auto *link = Child<QComboBox>(editor, "cbBalkenLink");
        ASSERT_TRUE(column->Visible());
        ASSERT_TRUE(visible->isChecked());
        Pick(link, 42);
        EXPECT_EQ(column->Link(), 42);
        EXPECT_FALSE(column->Visible());
        EXPECT_FALSE(visible->isChecked());
        EXPECT_FALSE(visible->isEnabled());
        SaveScreenshot(editor, QStringLiteral("profile_editor_link_info_column"));
        Pick(link, 13);
        EXPECT_EQ(column->Link(), 13);
        EXPECT_TRUE(visible->isEnabled());
        EXPECT_FALSE(column->Visible());
        ClickBox(visible);
        EXPECT_TRUE(column->Visible());
        m_prompt.Queue(prOK);
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
}

// Texts typed into the grids of a print form keep to what their column stores: an address
// value 50 characters, a picture's title 30 and its file 250. With the form's own address the
// example column is the input: its editor stands open when the grid has the focus and moves
// with the row.
TEST_F(ProfileFormEditorTest, TheFormGridsTakeTheirStoredLengthsAndTheExampleColumnIsTheInput)
{
    Open();
    const QString logo = UseLogo(60, 30, Qt::blue);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString text300 = QString(letters).repeated(9).left(300);
    RunEditor([&](TfrmProfile &editor) {
        ClickNode(editor.Tree(), NodeByText(editor.Tree(), QStringLiteral("Standard")));
        TKX_FormularDef &form = *editor.CurrentForm();
        auto *tabs = Child<QTabWidget>(editor, "pgForm");
        tabs->setCurrentIndex(4);
        // Focus reaches the grid as when the user works in the editor's window.
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto *address = Child<QTableWidget>(editor, "dbgAddress");
        auto openEditor = [address]() -> QLineEdit * {
            QCoreApplication::processEvents();
            for (QLineEdit *open : address->viewport()->findChildren<QLineEdit *>())
                if (open->isVisible())
                    return open;
            return nullptr;
        };
        // With the user's address the grid only shows.
        address->setFocus();
        EXPECT_EQ(openEditor(), nullptr);
        EXPECT_EQ(address->currentColumn(), 0);
        ClickBox(Child<QCheckBox>(editor, "chkIndAdresse"));
        ASSERT_TRUE(form.IndAdress());
        EXPECT_EQ(address->currentColumn(), 1);
        EXPECT_EQ(openEditor(), nullptr) << "not before the grid has the focus";
        address->setFocus();
        QLineEdit *input = openEditor();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(address->currentRow(), 0);
        EXPECT_EQ(input->maxLength(), 50);
        QTest::keyClicks(input, text300.left(60));
        QTest::keyClick(input, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.OwnAddressLines().FindItem(1, 1)->Value(), text300.left(50));
        EXPECT_EQ(address->currentRow(), 1);
        EXPECT_EQ(address->currentColumn(), 1);
        input = openEditor();
        ASSERT_NE(input, nullptr);
        QTest::keyClicks(input, QStringLiteral("Hauptstraße 1"));
        QTest::keyClick(input, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.OwnAddressLines().FindItem(2, 1)->Value(), QStringLiteral("Hauptstraße 1"));
        EXPECT_NE(openEditor(), nullptr) << "the editor stays open while the grid has the focus";
        SaveScreenshot(editor, QStringLiteral("form_editor_address_input"));

        tabs->setCurrentIndex(5);
        Click(Child<QPushButton>(editor, "btnGraphicAdd"));
        ASSERT_EQ(form.Pictures().Count(), 1);
        auto *pictures = Child<QTableWidget>(editor, "dbgGraphics");
        TypeCell(pictures, 0, 0, text300.left(40));
        EXPECT_EQ(form.Pictures().GetItem(0)->Title(), text300.left(30));
        TypeCell(pictures, 0, 1, text300);
        EXPECT_EQ(form.Pictures().GetItem(0)->FileName(), text300.left(250));
        m_prompt.Queue(prOK);
        Click(Child<QPushButton>(editor, "btnCancel"));
    });
}

} // namespace

namespace
{

// The printed columns of a print form on its page "Allgemein", from the real main window: a
// column taken in on the right through the picker, one moved up, one moved to the other side,
// one dropped ("Auf" on the first and "Ab" on the last of a side change nothing); the positions
// run over both sides, and the file is what a fresh save writes.
TEST_F(ProfileEditorMainTest, ThePrintedColumnsOfAFormArePickedMovedSwappedAndDropped)
{
    Open();
    // The columns of one side of the form page's tree.
    auto side = [](QTreeWidget *tree, int index) {
        QStringList names;
        const QTreeWidgetItem *node = tree->topLevelItem(index);
        for (int i = 0; node && i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        return names;
    };
    auto child = [](QTreeWidget *tree, int index, const QString &name) -> QTreeWidgetItem * {
        const QTreeWidgetItem *node = tree->topLevelItem(index);
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0) == name)
                return node->child(i);
        return nullptr;
    };
    RunEditor([&](TfrmProfile &editor) {
        QTreeWidget &tree = editor.Tree();
        ClickNode(tree, NodeByText(tree, QStringLiteral("Standard")));
        TKX_FormularDef &form = *editor.CurrentForm();
        auto *columns = Child<QTreeWidget>(editor, "dbtlFieldPos");
        ASSERT_EQ(columns->topLevelItemCount(), 2);
        EXPECT_EQ(columns->topLevelItem(0)->text(0), QStringLiteral("links vom Balkenplan"));
        EXPECT_EQ(columns->topLevelItem(1)->text(0), QStringLiteral("rechts vom Balkenplan"));
        ASSERT_EQ(side(columns, 0), (QStringList{"Nr.", "Vorgang", "Dauer", "Start", "Ende"}));
        ASSERT_EQ(side(columns, 1), QStringList{});

        ClickNode(*columns, columns->topLevelItem(1));
        OnNextDialog<TfrmAddFields>([](TfrmAddFields &picker) {
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("rechts vom Balkenplan"));
            SaveScreenshot(picker, QStringLiteral("form_editor_column_picker"));
            QTableWidget &grid = picker.Grid();
            grid.setFocus();
            for (int r = 0; r < grid.rowCount(); ++r)
                if (grid.item(r, 1)->text() == QStringLiteral("Firma")) {
                    grid.setCurrentCell(r, 0);
                    QTest::keyClick(&grid, Qt::Key_Space);
                }
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        Click(Child<QPushButton>(editor, "btnFieldAdd"));
        EXPECT_EQ(side(columns, 1), QStringList{QStringLiteral("Firma")});

        const struct {
            const char *column; // on the left side
            const char *button;
            QStringList left;
            QStringList right;
        } steps[] = {
            {"Nr.", "btnFieldUp", {"Nr.", "Vorgang", "Dauer", "Start", "Ende"}, {"Firma"}},
            {"Start", "btnFieldUp", {"Nr.", "Vorgang", "Start", "Dauer", "Ende"}, {"Firma"}},
            {"Ende", "btnFieldDown", {"Nr.", "Vorgang", "Start", "Dauer", "Ende"}, {"Firma"}},
            {"Ende", "btnFieldSwap", {"Nr.", "Vorgang", "Start", "Dauer"}, {"Firma", "Ende"}},
            {"Nr.", "btnFieldDelete", {"Vorgang", "Start", "Dauer"}, {"Firma", "Ende"}},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(std::string(step.button) + " " + step.column);
            ClickNode(*columns, child(columns, 0, QString::fromUtf8(step.column)));
            Click(Child<QPushButton>(editor, step.button));
            EXPECT_EQ(side(columns, 0), step.left);
            EXPECT_EQ(side(columns, 1), step.right);
        }
        const TKX_FieldList &printed = form.PrintedColumns();
        ASSERT_EQ(printed.Count(), 5);
        QStringList order;
        for (const char *name : {"Vorgang", "Start", "Dauer", "Firma", "Ende"}) {
            const TKX_ProfilField *column = printed.FindByName(QString::fromUtf8(name));
            ASSERT_NE(column, nullptr) << name;
            order << QStringLiteral("%1 %2 %3").arg(column->Name()).arg(column->Position()).arg(column->FieldPos());
        }
        EXPECT_EQ(order, (QStringList{"Vorgang 0 0", "Start 1 0", "Dauer 2 0", "Firma 3 1", "Ende 4 1"}));
        SaveScreenshot(editor, QStringLiteral("form_editor_general_columns"));
        Click(Child<QPushButton>(editor, "btnOk"));
    });
    const QString file = SysData(QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(FileBytes(file), FreshSave(file));
    const std::unique_ptr<TKX_ProfilDef> reread = Reread(QStringLiteral("ZIVIZAV.KVF"));
    ASSERT_NE(reread, nullptr);
    const TKX_FieldList &saved = reread->Formulars().FindByName(QStringLiteral("Standard"))->PrintedColumns();
    QStringList sides;
    for (int i = 0; i < saved.Count(); ++i)
        sides << QStringLiteral("%1 %2").arg(saved.GetField(i)->Name()).arg(saved.GetField(i)->FieldPos());
    sides.sort();
    EXPECT_EQ(sides, (QStringList{"Dauer 0", "Ende 1", "Firma 1", "Start 0", "Vorgang 0"}));
}

} // namespace

namespace
{

// The pages "Seite" and "Legende" of the print form "Standard", from the real main window. The
// margins take what is typed, a minus sign not (no margin is below 0); the calendar distance only
// 0 or less. "Legende NICHT drucken" clears the form's legend flag and disables the eight corner
// fields, unticked it enables them again; the two corners, each from the margins chosen beside
// it, go into the form and after OK into the profile file, the legend switched off at the end.
TEST_F(ProfileEditorMainTest, TheSheetMarginsAndTheLegendCornersGoIntoTheForm)
{
    Open();
    const char *corners[] = {"spnLegOben", "spnLegLinks", "spnLegUnten", "spnLegRechts"};
    const char *refs[] = {"cbLegObenVom", "cbLegLinksVom", "cbLegUntenVom", "cbLegRechtsVom"};
    RunEditor([&](TfrmProfile &editor) {
        ClickNode(editor.Tree(), NodeByText(editor.Tree(), QStringLiteral("Standard")));
        TKX_FormularDef &form = *editor.CurrentForm();
        auto *tabs = Child<QTabWidget>(editor, "pgForm");
        tabs->setCurrentIndex(1);
        ASSERT_EQ(tabs->tabText(1), QStringLiteral("Seite"));
        TypeNumber(Child<QSpinBox>(editor, "spnRandOben"), 25);
        TypeNumber(Child<QSpinBox>(editor, "spnRandLinks"), -7);
        TypeNumber(Child<QSpinBox>(editor, "spnRandRechts"), 0);
        TypeNumber(Child<QSpinBox>(editor, "spnRandUnten"), 118);
        TypeNumber(Child<QSpinBox>(editor, "spnKalenderAbstand"), -15);
        EXPECT_EQ(form.RandOben(), 25);
        EXPECT_EQ(form.RandLinks(), 7);
        EXPECT_EQ(form.RandRechts(), 0);
        EXPECT_EQ(form.RandUnten(), 118);
        EXPECT_EQ(form.CalendarDistance(), -15);
        TypeNumber(Child<QSpinBox>(editor, "spnKalenderAbstand"), 9);
        EXPECT_LE(form.CalendarDistance(), 0) << "the calendar never reaches beyond the right margin";

        tabs->setCurrentIndex(6);
        ASSERT_EQ(tabs->tabText(6), QStringLiteral("Legende"));
        auto *noLegend = Child<QCheckBox>(editor, "chkNoLegend");
        if (noLegend->isChecked())
            ClickBox(noLegend);
        ASSERT_TRUE(form.PrintLegende());
        ClickBox(noLegend);
        EXPECT_FALSE(form.PrintLegende());
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(Child<QSpinBox>(editor, corners[i])->isEnabled()) << corners[i];
            EXPECT_FALSE(Child<QComboBox>(editor, refs[i])->isEnabled()) << refs[i];
        }
        ClickBox(noLegend);
        EXPECT_TRUE(form.PrintLegende());
        const int typed[] = {40, -60, 12, -5};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Child<QSpinBox>(editor, corners[i])->isEnabled()) << corners[i];
            TypeNumber(Child<QSpinBox>(editor, corners[i]), typed[i]);
            Pick(Child<QComboBox>(editor, refs[i]), 1);
        }
        EXPECT_EQ(QList<int>({form.LegendeTopPos(), form.LegendeLeftPos(), form.LegendeBottomPos(), form.LegendeRightPos()}),
                  QList<int>({40, -60, 12, -5}));
        EXPECT_EQ(QList<int>({form.LegendeTopRef(), form.LegendeLeftRef(), form.LegendeBottomRef(), form.LegendeRightRef()}),
                  QList<int>({1, 1, 1, 1}));
        SaveScreenshot(editor, QStringLiteral("form_editor_legend"));
        ClickBox(noLegend);
        Click(Child<QPushButton>(editor, "btnOk"));
    });
    const std::unique_ptr<TKX_ProfilDef> reread = Reread(QStringLiteral("ZIVIZAV.KVF"));
    ASSERT_NE(reread, nullptr);
    const TKX_FormularDef &saved = *reread->Formulars().FindByName(QStringLiteral("Standard"));
    EXPECT_EQ(QList<int>({saved.RandOben(), saved.RandLinks(), saved.RandRechts(), saved.RandUnten()}),
              QList<int>({25, 7, 0, 118}));
    EXPECT_LE(saved.CalendarDistance(), 0);
    EXPECT_FALSE(saved.PrintLegende());
    EXPECT_EQ(QList<int>({saved.LegendeTopPos(), saved.LegendeLeftPos(), saved.LegendeBottomPos(), saved.LegendeRightPos()}),
              QList<int>({40, -60, 12, -5}));
    EXPECT_EQ(QList<int>({saved.LegendeTopRef(), saved.LegendeLeftRef(), saved.LegendeBottomRef(), saved.LegendeRightRef()}),
              QList<int>({1, 1, 1, 1}));
    const QString file = SysData(QStringLiteral("ZIVIZAV.KVF"));
    EXPECT_EQ(FileBytes(file), FreshSave(file));
}

} // namespace
