/*
 * Tests plan pictures from two sides: the dialog that adds, changes and deletes them, and the
 * print preview, where one is placed by a click and the plan's dates are edited. Both are opened
 * through the main window's actions, and results are read back from the document. The dialog
 * changes the document's picture list while it is open, and Cancel restores it. A static hook
 * answers for the file choice, and queued answers for the questions. The last test covers the zoom
 * the preview opens with.
 */
#include "dialog_test_support.h"
#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "foundation/date_helpers.h"
#include "plan_window_fixture.h"
#include "platform/help_viewer.h"
#include "printing/ui/frm_edit_print_cal_data.h"
#include "printing/ui/frm_plan_grafik.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "printing/ui/page_view.h"
#include "shell/program_state.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

class PlanPicturesTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // The hook is static and outlives the test, so it is kept here and put back in TearDown.
        m_savedAsk = TfrmPlanGrafik::AskPictureFile;
    }
    void TearDown() override
    {
        TfrmPlanGrafik::AskPictureFile = m_savedAsk;
        // The preview stays open after the command that made it, so it is deleted before the base
        // class takes down the main window. The QPointer is null if the preview is already gone.
        if (m_preview)
            delete m_preview.data();
        PlanWindowFixture::TearDown();
    }

    // A solid picture file of the size and colour in the plans' folder.
    QString PppPicture(const QString &name, QSize size, Qt::GlobalColor color) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_plans + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Opens the plan pictures dialog from the main window's command and runs the step on it.
    void WithPicturesDialog(const std::function<void(TfrmPlanGrafik &)> &step)
    {
        QAction *action = m_window->Actions().Action(QStringLiteral("acSiGeGrafics"));
        ASSERT_NE(action, nullptr);
        // The enabled state is brought up to date with the opened plan before it is checked.
        m_window->Actions().UpdateMainActions();
        ASSERT_TRUE(action->isEnabled());
        // If no dialog came up, none of the step's checks would run and the test would pass
        // unnoticed; this flag catches that.
        bool ran = false;
        OnNextDialog<TfrmPlanGrafik>([&](TfrmPlanGrafik &dialog) {
            ran = true;
            step(dialog);
        });
        action->trigger();
        EXPECT_TRUE(ran);
    }

    // Finds a control by its object name. A function that returns a value cannot use ASSERT, so a
    // missing control is reported with its name through EXPECT.
    template <class Widget>
    static Widget &PppField(QWidget &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    TfrmPrintout &OpenPreview()
    {
        // The preview command first asks for the print definition. Its answer is registered before
        // the trigger and accepts the settings as they are.
        OnNextDialog<TfrmPrintDef>([](TfrmPrintDef &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        m_window->Actions().Action(QStringLiteral("acFilePreview"))->trigger();
        // The command does not hand back the form, so it is looked for among the visible top level
        // windows. That needs an earlier preview to be gone before another is opened.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfrmPrintout *>(widget); form && form->isVisible())
                m_preview = form;
        EXPECT_FALSE(m_preview.isNull());
        return *m_preview;
    }

    std::function<QString(QWidget *, const QString &)> m_savedAsk;
    QPointer<TfrmPrintout> m_preview;
};

// "Plangrafiken" from the main window: a new picture from a 600 x 300 pixel bitmap starts at
// 60 x 30 mm in the bottom right corner; a width of 80 makes the height 40; OK keeps it in the
// plan and marks the plan changed.
TEST_F(PlanPicturesTest, ANewPictureStartsAtItsPrintedSizeInTheBottomRightCorner)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    const QString file = PppPicture(QStringLiteral("Bauschild.png"), QSize(600, 300), Qt::blue);
    QStringList asked;
    QList<QUrl> opened;
    // Records the folder the choice starts in, which must be the plans' folder.
    TfrmPlanGrafik::AskPictureFile = [&](QWidget *, const QString &start) {
        asked << start;
        return file;
    };
    WithPicturesDialog([&](TfrmPlanGrafik &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Plangrafiken"));
        // No pictures yet: empty, disabled fields and no deleting.
        EXPECT_FALSE(PppField<QToolButton>(dialog, "tbDelete").isEnabled());
        EXPECT_FALSE(PppField<QLineEdit>(dialog, "beGrafikPfad").isEnabled());
        EXPECT_EQ(PppField<QLabel>(dialog, "lblBitmapSize").text(), QStringLiteral("0,000 MB"));
        // The opener only notes the address, so no real viewer starts. The help viewer is one
        // shared instance, so the opener and the help file are both put back below, before the
        // local list the opener refers to is gone.
        TKX_HelpViewer::Instance().SetOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const QString helpFile = TKX_HelpViewer::Instance().HelpFile();
        QFile help(m_plans + QStringLiteral("/korvina3.chm"));
        EXPECT_TRUE(help.open(QIODevice::WriteOnly));
        help.close();
        TKX_HelpViewer::Instance().SetHelpFile(help.fileName());
        QTest::mouseClick(&PppField<QPushButton>(dialog, "btnHelp"), Qt::LeftButton);
        TKX_HelpViewer::Instance().SetOpener(nullptr);
        TKX_HelpViewer::Instance().SetHelpFile(helpFile);
        EXPECT_EQ(opened.size(), 1);

        QTest::mouseClick(&PppField<QToolButton>(dialog, "tbNew"), Qt::LeftButton);
        EXPECT_EQ(asked, QStringList{m_plans});
        const TKX_GraphicItem *picture = dialog.CurrentPicture();
        ASSERT_NE(picture, nullptr);
        // The title is the file name without its suffix.
        EXPECT_EQ(picture->Title(), QStringLiteral("Bauschild"));
        EXPECT_EQ(dialog.List().item(0)->text(), QStringLiteral("Bauschild"));
        EXPECT_DOUBLE_EQ(picture->Width(), 60);
        EXPECT_DOUBLE_EQ(picture->Height(), 30);
        // Reference 1 counts from the bottom and the right edge. A top of 30 lies the picture's
        // height above the bottom, and a left of -60 lies its width before the right edge, so it
        // fits exactly into the corner.
        EXPECT_EQ(picture->TopRef(), 1);
        EXPECT_EQ(picture->LeftRef(), 1);
        EXPECT_DOUBLE_EQ(picture->Top(), 30);
        EXPECT_DOUBLE_EQ(picture->Left(), -60);
        EXPECT_EQ(PppField<QSpinBox>(dialog, "sedWidth").value(), 60);
        EXPECT_EQ(PppField<QComboBox>(dialog, "pedTopRef").currentText(), QStringLiteral("unteren Rand"));
        EXPECT_TRUE(PppField<QToolButton>(dialog, "tbDelete").isEnabled());
        EXPECT_TRUE(PppField<QCheckBox>(dialog, "cedGrayScale").isEnabled());
        // The preview box keeps the ratio 2: 149 wide, 75 high.
        EXPECT_EQ(PppField<QLabel>(dialog, "imgPreview").size(), QSize(149, 75));

        PppField<QSpinBox>(dialog, "sedWidth").setValue(80);
        // Width and height are tied by the picture's ratio: 80 / 2 gives 40 in the field and in
        // the picture alike.
        EXPECT_EQ(PppField<QSpinBox>(dialog, "sedHeight").value(), 40);
        EXPECT_DOUBLE_EQ(picture->Height(), 40);
        // The new position reaches the picture at once, before OK is pressed.
        PppField<QSpinBox>(dialog, "sedTop").setValue(12);
        EXPECT_DOUBLE_EQ(picture->Top(), 12);
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("plan_pictures")).isEmpty());
        QTest::mouseClick(&PppField<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    });
    const TKX_GraphicList &pictures = document.Annotations().Pictures();
    ASSERT_EQ(pictures.Count(), 1);
    EXPECT_EQ(pictures.GetItem(0)->FileName(), file);
    EXPECT_DOUBLE_EQ(pictures.GetItem(0)->Width(), 80);
    EXPECT_TRUE(document.IsModified());
}

// A cancelled file choice leaves a picture without title and file; "Abbrechen" takes it away
// again, and the plan's pictures stay exactly as they were.
TEST_F(PlanPicturesTest, CancellingPutsThePicturesBack)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    // This picture goes into the document directly, past the dialog, and leaves the plan
    // unmodified, which the last check relies on.
    auto kept = std::make_unique<TKX_GraphicItem>();
    kept->SetTitle(QStringLiteral("Logo"));
    kept->SetFileName(PppPicture(QStringLiteral("logo.png"), QSize(1200, 1200), Qt::red));
    kept->SetTop(12.7);
    kept->LoadPicture();
    document.Annotations().Pictures().AddItem(std::move(kept));
    TfrmPlanGrafik::AskPictureFile = [](QWidget *, const QString &) { return QString(); };
    WithPicturesDialog([&](TfrmPlanGrafik &dialog) {
        // Shown as whole millimetres; the picture keeps its 12.7 mm.
        EXPECT_EQ(PppField<QSpinBox>(dialog, "sedTop").value(), 12);
        // 12 is 12.7 cut off, not rounded. Filling the field must not write the shorter value back
        // into the picture.
        EXPECT_DOUBLE_EQ(dialog.CurrentPicture()->Top(), 12.7);
        QTest::mouseClick(&PppField<QToolButton>(dialog, "tbNew"), Qt::LeftButton);
        // The new picture is in the document's own list already while the dialog is open, so
        // Cancel has something to undo.
        EXPECT_EQ(document.Annotations().Pictures().Count(), 2);
        EXPECT_EQ(dialog.CurrentPicture()->Title(), QString());
        EXPECT_EQ(dialog.CurrentPicture()->FileName(), QString());
        // Row 0 is the logo; the new picture was added behind it.
        dialog.List().setCurrentRow(0);
        m_prompt.Queue(prYes);
        QTest::mouseClick(&PppField<QToolButton>(dialog, "tbDelete"), Qt::LeftButton);
        // What remains now is the untitled new picture. Cancel therefore has to undo both steps:
        // bring back the deleted one and take away the added one.
        EXPECT_EQ(document.Annotations().Pictures().Count(), 1);
        QTest::mouseClick(&PppField<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    // Only the deletion asked; Cancel discards the changes without a question.
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions().front().text, QStringLiteral("Wollen Sie die Grafik <Logo> wirklich aus dem Projekt entfernen?"));
    const TKX_GraphicList &pictures = document.Annotations().Pictures();
    ASSERT_EQ(pictures.Count(), 1);
    EXPECT_EQ(pictures.GetItem(0)->Title(), QStringLiteral("Logo"));
    EXPECT_DOUBLE_EQ(pictures.GetItem(0)->Top(), 12.7);
    EXPECT_FALSE(document.IsModified());
}

// A typed path to no file is refused; a file that is no picture is reported with the loader's
// error and the path emptied.
TEST_F(PlanPicturesTest, MissingAndUnreadableFilesAreReported)
{
    OpenExamplePlan();
    const QString broken = m_plans + QStringLiteral("/kaputt.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The suffix says PNG but the content is plain text, so loading has to fail on the content.
    file.write("no picture at all");
    file.close();
    // An empty answer is a cancelled choice. It still leaves a new picture, whose path field can
    // then be typed into.
    TfrmPlanGrafik::AskPictureFile = [](QWidget *, const QString &) { return QString(); };
    WithPicturesDialog([&](TfrmPlanGrafik &dialog) {
        QTest::mouseClick(&PppField<QToolButton>(dialog, "tbNew"), Qt::LeftButton);
        QLineEdit &path = PppField<QLineEdit>(dialog, "beGrafikPfad");
        path.setText(m_plans + QStringLiteral("/fehlt.png"));
        // setText() does not emit editingFinished by itself, so the signal is sent by hand to act
        // as the end of typing.
        Q_EMIT path.editingFinished();
        path.setText(broken);
        Q_EMIT path.editingFinished();
        EXPECT_EQ(path.text(), QString());
        EXPECT_FALSE(dialog.CurrentPicture()->Loaded());
        QTest::mouseClick(&PppField<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    const auto messages = Messages();
    // One message for each path, in the order they were entered; Cancel adds none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Grafikdatei nicht gefunden !!!"));
    // Only the beginning is compared, because the loader's own error text follows.
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("Unbekanntes Grafikformat, laden nicht möglich !!!")));
}

// In the preview: the picture menu lists the plan's loaded pictures; a chosen picture goes where
// the page is clicked and the printout, laid out again, shows it there.
TEST_F(PlanPicturesTest, APicturePlacedInThePreviewPrintsAtTheClick)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    // "Zeta" is added first, so its index in the document is 0 while the sorted menu shows it
    // second. This tells the two orders apart.
    for (const auto &[title, color] : {std::pair{QStringLiteral("Zeta"), Qt::green}, std::pair{QStringLiteral("Alpha"), Qt::red}}) {
        auto picture = std::make_unique<TKX_GraphicItem>();
        picture->SetTitle(title);
        picture->SetFileName(PppPicture(title + QStringLiteral(".png"), QSize(60, 30), color));
        picture->SetWidth(20);
        picture->SetHeight(10);
        picture->SetTopRef(1);
        picture->SetLeftRef(1);
        picture->SetTop(10);
        picture->SetLeft(-20);
        document.Annotations().Pictures().AddItem(std::move(picture));
    }
    TfrmPrintout &preview = OpenPreview();
    QAction *pictures = preview.Action("smGrafik");
    ASSERT_TRUE(pictures->isEnabled());
    QStringList titles;
    for (QAction *entry : preview.PictureMenu().actions())
        titles << entry->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));

    // "Zeta" (green) to 100 mm from the left and 80 mm from the top of the sheet.
    preview.PictureMenu().actions().at(1)->trigger();
    // Holds the picture's index in the document, not its menu row, which is 1 here. It goes back
    // to -1 once the picture is placed.
    EXPECT_EQ(preview.PlacingPicture(), 0);
    // The signal is sent directly with a position in millimetres on the page, so no mouse position
    // has to be worked out for the current zoom.
    Q_EMIT preview.View().PageClicked(QPointF(100, 80));
    EXPECT_EQ(preview.PlacingPicture(), -1);
    const QImage page = preview.Pages().RenderImage(0, 100);
    // Turns millimetres into pixels of the 100 dpi image: 110 mm / 25.4 * 100 gives column 433,
    // and 85 mm gives row 334.
    const auto at = [&page](double x, double y) { return page.pixelColor(int(x / 25.4 * 100), int(y / 25.4 * 100)); };
    // The picture of 20 x 10 mm now spans 100 to 120 mm across and 80 to 90 mm down, so the point
    // lies in its middle. The low red value rules out white paper, which is just as high in green.
    EXPECT_GT(at(110, 85).green(), 200);
    EXPECT_LT(at(110, 85).red(), 80);
    EXPECT_TRUE(document.IsModified());
    const TKX_GraphicItem *placed = document.Annotations().Pictures().GetItem(0);
    // Placing keeps the reference edges; the offsets from them have to change instead.
    EXPECT_EQ(placed->TopRef(), 1);
    EXPECT_EQ(placed->LeftRef(), 1);
}

// "Druck- u. Erstellungsdatum bearbeiten": the plan's print and creation dates; a creation date
// after the print date takes the print date's day.
TEST_F(PlanPicturesTest, ThePrintedDatesAreEditedFromThePreview)
{
    TKX_BarDocument &document = OpenExamplePlan().BarDocument();
    // A time of day is set on purpose, to show below that only the day gets replaced.
    document.CreationDate = QDateTimeToDateTime(QDateTime(QDate(2023, 5, 1), QTime(9, 15)));
    TfrmPrintout &preview = OpenPreview();
    QAction *dates = preview.Action("bbEditPrintCalData");
    ASSERT_TRUE(dates->isEnabled());
    OnNextDialog<TfrmEditPrintCalData>([](TfrmEditPrintCalData &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("manuelle Datumskontrolle"));
        EXPECT_EQ(dialog.findChild<QDateTimeEdit *>(QStringLiteral("bdcDateLastSaved"))->date(), QDate(2023, 5, 1));
        // 1 February is later than the print date of 10 January set next, so the creation date has
        // to give way.
        dialog.findChild<QDateTimeEdit *>(QStringLiteral("bdcDateLastSaved"))->setDate(QDate(2024, 2, 1));
        dialog.findChild<QDateTimeEdit *>(QStringLiteral("bdcDateLastPrinted"))->setDate(QDate(2024, 1, 10));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    dates->trigger();
    EXPECT_EQ(DateTimeToQDate(document.PrintDate), QDate(2024, 1, 10));
    // The day comes from the print date, while 09:15 is still the time the plan was created with.
    EXPECT_EQ(DateTimeToQDateTime(document.CreationDate), QDateTime(QDate(2024, 1, 10), QTime(9, 15)));
}

// The preview opens on the whole page by default and at 100 % when the settings say 0.
TEST_F(PlanPicturesTest, ThePreviewOpensAsTheSettingsSay)
{
    OpenExamplePlan();
    TfrmPrintout &whole = OpenPreview();
    EXPECT_NE(whole.ZoomBox().currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(whole.View().Zoom(), whole.View().ZoomForPage());
    // The first preview has to go before the second is opened, because OpenPreview() looks for a
    // visible one. Deleting it also clears the QPointer, and its reference must not be used from
    // here on.
    delete m_preview.data();
    // Written before the next preview is made, so that it opens with the changed mode.
    m_state->UserSettings.WriteInteger(QStringLiteral("Grundeinstellungen"), QStringLiteral("PreViewMode"), 0);
    TfrmPrintout &actual = OpenPreview();
    EXPECT_EQ(actual.ZoomBox().currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(actual.View().Zoom(), 100);
}

} // namespace
