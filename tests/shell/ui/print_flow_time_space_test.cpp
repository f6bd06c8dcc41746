// The road example printed from the main window on its time-space form: one PDF page with the
// diagram's axes and items where the plan's way and dates put them.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "printing/pdf_probe.h"
#include "printing/printing_object.h"
#include "printing/time_space_page.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/frm_printout.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Rendering and pixel lookup both use this value. If an image were rendered at another resolution,
// TsPrintPixel would read the wrong spot.
constexpr int kTsPrintDpi = 150;

QRgb TsPrintPixel(const QImage &image, double xMm, double yMm)
{
    // Millimetres become inches, then pixels, and the fraction is cut off: 254 mm is 10 inches, so
    // pixel 1500. The point must lie on the page, because QImage::pixel gives no usable colour
    // outside the image.
    return image.pixel(int(xMm / 25.4 * kTsPrintDpi), int(yMm / 25.4 * kTsPrintDpi));
}

bool TsSameColor(QRgb a, QColor b)
{
    // Each channel may differ by up to 2, so small rounding in rendering does not fail a test: 200
    // against 202 passes, 200 against 203 does not. Alpha is not compared.
    return std::abs(qRed(a) - b.red()) <= 2 && std::abs(qGreen(a) - b.green()) <= 2 && std::abs(qBlue(a) - b.blue()) <= 2;
}

// Returns the first item whose text matches exactly, or nullptr if none does, so callers assert
// the result before they read its bar.
const TKX_TimeSpaceItem *TsItemNamed(TKX_BarDocument &document, const QString &text)
{
    TKX_TimeSpaceList &list = document.TimeSpaceItems();
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetItem(i)->Text() == text)
            return list.GetItem(i);
    return nullptr;
}

// The tests print through the real dialog, then lay the same document out a second time with
// LayOut. That second layout turns ways and dates into millimetres, which tell where to sample the
// rendered page.
class PrintFlowTimeSpaceTest : public PlanWindowFixture
{
protected:
    TKX_BarDocument &OpenRoad()
    {
        TfrmHaupt &main = Start();
        main.OpenDocumentFile(Example(QStringLiteral("zeitwege-ortsumgehung.kvd")));
        EXPECT_NE(main.CurrentPlanForm(), nullptr);
        return main.CurrentPlanForm()->BarDocument();
    }
    // The page the flow lays out for the plan's period on a sheet of the size.
    struct TsLayout {
        TKX_PrintingObject Printing;
        TKX_PageWriter Pages;
    };
    static std::unique_ptr<TsLayout> LayOut(TKX_BarDocument &document, QSizeF sheetMm)
    {
        // The page pointer that the tests take comes from this object's Printing, so they keep the
        // returned layout alive while they use it.
        auto layout = std::make_unique<TsLayout>();
        layout->Printing.SetBarDocument(&document);
        layout->Printing.DruckVonDatum = document.ProjectStart();
        layout->Printing.DruckBisDatum = document.ProjectEnd();
        TKX_SheetFrame sheet;
        sheet.Sheet = sheetMm;
        // Nothing here selects a form. The run relies on the one the print dialog left active in
        // the document, so LayOut comes after PrintTimeSpaceForm.
        EXPECT_TRUE(layout->Printing.Run(layout->Pages, sheet));
        return layout;
    }
    // Runs the action's print dialog on the time-space form; output sets the dialog's output.
    void PrintTimeSpaceForm(const char *action, const std::function<void(TfrmPrintDef &)> &output)
    {
        QAction *print = m_window->Actions().Action(QLatin1String(action));
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        bool asked = false;
        // The handler has to be registered before the action is triggered. It captures locals by
        // reference, so it must run before this method returns, and asked proves that it did.
        OnNextDialog<TfrmPrintDef>([&](TfrmPrintDef &dialog) {
            asked = true;
            auto *forms = dialog.findChild<QComboBox *>(QStringLiteral("peFormular"));
            ASSERT_NE(forms, nullptr);
            // The form is picked by position, so the text check catches a reordered list before a
            // different form gets printed.
            ASSERT_EQ(forms->itemText(1), QStringLiteral("Zeit-Wege Diagramm"));
            forms->setCurrentIndex(1);
            // The caller's settings go in after the form is chosen and before OK is clicked, the
            // last moment they can affect the output.
            output(dialog);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        print->trigger();
        ASSERT_TRUE(asked);
    }
};

TEST_F(PrintFlowTimeSpaceTest, TheTimeSpaceFormPrintsTheDiagramOnOnePage)
{
    TKX_BarDocument &document = OpenRoad();
    // The folder removes itself and its contents when the test ends, so the PDF is read within
    // this scope.
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("zeitwege.pdf"));
    PrintTimeSpaceForm("acFilePrint", [&pdf](TfrmPrintDef &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("rbtDatei"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("edDateiname"))->setText(pdf);
    });
    EXPECT_TRUE(Messages().empty());

    const PdfFacts facts = PdfInfo(pdf);
    ASSERT_EQ(facts.Pages, 1);
    EXPECT_GT(facts.SheetPoints.width(), facts.SheetPoints.height()) << "the form prints lying";

    // The same layout on the PDF's sheet says where the diagram stands.
    ASSERT_EQ(document.Profile().Formulars().GetActiveFormular()->FormularType(), 2);
    // PDF sizes are in points, 72 to the inch, while the layout wants millimetres: 842 points are
    // about 297 mm.
    const QSizeF sheet = facts.SheetPoints / 72 * 25.4;
    const std::unique_ptr<TsLayout> layout = LayOut(document, sheet);
    const TKX_TimeSpacePage *page = layout->Printing.TimeSpacePage();
    ASSERT_NE(page, nullptr);
    // Both end days count: 28 December is day 362 of a 365-day year.
    EXPECT_EQ(page->DayCount(), 362); // the plan's period: 1 January to 28 December
    const QRectF diagram = page->DiagramRect();
    EXPECT_NEAR(diagram.right(), sheet.width() - 10, 1e-6);
    // The way runs across the sheet, with 6.4 on the diagram's right edge; the dates run along its
    // height.
    EXPECT_NEAR(page->WayToMm(6.4), diagram.right(), 1e-6);
    const double dayHeight = diagram.height() / 362;

    const QImage image = PdfPage(pdf, 1, kTsPrintDpi, folder.path());
    ASSERT_FALSE(image.isNull());
    const TKX_TimeSpaceItem *setUp = TsItemNamed(document, QStringLiteral("Baustelleneinrichtung"));
    const TKX_TimeSpaceItem *culvert = TsItemNamed(document, QStringLiteral("Durchlass DN 1200 bei km 1,850"));
    ASSERT_TRUE(setUp && culvert);
    // Half a day's height moves the sample off the day's boundary. In a diagram 181 mm high a day
    // is 0.5 mm, about 3 pixels at 150 dpi, so sampling on the edge could hit the neighbouring
    // day.
    EXPECT_TRUE(TsSameColor(TsPrintPixel(image, page->WayToMm(3.3), page->DateToMm(false, QDateToDateTime(QDate(2025, 3, 5))) + dayHeight / 2),
                            TColorToQColor(setUp->Bar()->Color)));
    EXPECT_TRUE(TsSameColor(
        TsPrintPixel(image, page->WayToMm(1.85), page->DateToMm(false, QDateToDateTime(QDate(2025, 4, 10))) + dayHeight / 2),
        TColorToQColor(culvert->Bar()->Color)));
    // This is the counter-check: a spot expected to be empty must stay white, so colour spread
    // over the whole diagram would not pass.
    EXPECT_TRUE(TsSameColor(
        TsPrintPixel(image, page->WayToMm(4.5), page->DateToMm(false, QDateToDateTime(QDate(2025, 3, 11))) + dayHeight / 2),
        Qt::white));
    // The way axis names its unit and chainage, the time axis the months.
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("km"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B 27 Ortsumgehung Kleinhausen"))) << text.toStdString();
}

// The preview shows the same one page: the culvert where the way and the dates put it.
TEST_F(PrintFlowTimeSpaceTest, ThePreviewShowsTheDiagramsPage)
{
    TKX_BarDocument &document = OpenRoad();
    PrintTimeSpaceForm("acFilePreview", [](TfrmPrintDef &dialog) {
        // The output is only checked here, not set, because the preview action itself has to open
        // the dialog with preview selected.
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbtPreview"))->isChecked());
    });
    QPointer<TfrmPrintout> preview;
    // The test holds no pointer to the preview window, so it looks for a visible one among the
    // application's top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TfrmPrintout *>(widget); form && form->isVisible())
            preview = form;
    ASSERT_FALSE(preview.isNull());
    ASSERT_EQ(preview->Pages().PageCount(), 1);

    // The preview's own page size feeds the layout, so the computed positions fit the image
    // rendered below. Pages count from 0 here, whereas PdfPage is asked for page 1.
    const std::unique_ptr<TsLayout> layout = LayOut(document, preview->Pages().PageSize(0));
    const TKX_TimeSpacePage *page = layout->Printing.TimeSpacePage();
    ASSERT_NE(page, nullptr);
    const TKX_TimeSpaceItem *culvert = TsItemNamed(document, QStringLiteral("Durchlass DN 1200 bei km 1,850"));
    ASSERT_NE(culvert, nullptr);
    const QImage image = preview->Pages().RenderImage(0, kTsPrintDpi);
    const double dayHeight = page->DiagramRect().height() / page->DayCount();
    EXPECT_TRUE(TsSameColor(
        TsPrintPixel(image, page->WayToMm(1.85), page->DateToMm(false, QDateToDateTime(QDate(2025, 4, 10))) + dayHeight / 2),
        TColorToQColor(culvert->Bar()->Color)));
    // The preview is still open after the dialog has closed. Deleting it keeps it out of the
    // top-level widgets that later code in the same process would see.
    delete preview.data();
}

} // namespace
