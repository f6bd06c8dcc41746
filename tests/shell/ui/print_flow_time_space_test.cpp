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
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

constexpr int kTsPrintDpi = 150;

QRgb TsPrintPixel(const QImage &image, double xMm, double yMm)
{
    return image.pixel(int(xMm / 25.4 * kTsPrintDpi), int(yMm / 25.4 * kTsPrintDpi));
}

bool TsSameColor(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) <= 2 && std::abs(qGreen(a) - b.green()) <= 2 && std::abs(qBlue(a) - b.blue()) <= 2;
}

const TKX_TimeSpaceItem *TsItemNamed(TKX_BarDocument &document, const QString &text)
{
    TKX_TimeSpaceList &list = document.TimeSpaceItems();
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetItem(i)->Text() == text)
            return list.GetItem(i);
    return nullptr;
}

class PrintFlowTimeSpaceTest : public PlanWindowFixture
{
};

TEST_F(PrintFlowTimeSpaceTest, TheTimeSpaceFormPrintsTheDiagramOnOnePage)
{
    TfrmHaupt &main = Start();
    main.OpenDocumentFile(Example(QStringLiteral("zeitwege-ortsumgehung.kvd")));
    TfrmPlan *plan = main.CurrentPlanForm();
    ASSERT_NE(plan, nullptr);
    TKX_BarDocument &document = plan->BarDocument();
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("zeitwege.pdf"));

    QAction *print = m_window->Actions().Action(QStringLiteral("acFilePrint"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    bool asked = false;
    OnNextDialog<TfrmPrintDef>([&](TfrmPrintDef &dialog) {
        asked = true;
        auto *forms = dialog.findChild<QComboBox *>(QStringLiteral("peFormular"));
        ASSERT_NE(forms, nullptr);
        ASSERT_EQ(forms->itemText(1), QStringLiteral("Zeit-Wege Diagramm"));
        forms->setCurrentIndex(1);
        dialog.findChild<QRadioButton *>(QStringLiteral("rbtDatei"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("edDateiname"))->setText(pdf);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    print->trigger();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(Messages().empty());

    const PdfFacts facts = PdfInfo(pdf);
    ASSERT_EQ(facts.Pages, 1);
    EXPECT_GT(facts.SheetPoints.width(), facts.SheetPoints.height()) << "the form prints lying";

    // The same layout on the PDF's sheet says where the diagram stands.
    ASSERT_EQ(document.Profile().Formulars().GetActiveFormular()->FormularType(), 2);
    TKX_PrintingObject printing;
    printing.SetBarDocument(&document);
    printing.DruckVonDatum = document.ProjectStart();
    printing.DruckBisDatum = document.ProjectEnd();
    TKX_SheetFrame sheet;
    sheet.Sheet = facts.SheetPoints / 72 * 25.4;
    TKX_PageWriter pages;
    ASSERT_TRUE(printing.Run(pages, sheet));
    const TKX_TimeSpacePage *page = printing.TimeSpacePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->DayCount(), 362); // the plan's period: 1 January to 28 December
    const QRectF diagram = page->DiagramRect();
    EXPECT_NEAR(diagram.right(), sheet.Sheet.width() - 10, 1e-6);
    EXPECT_NEAR(page->WayToMm(6.4), diagram.right(), 1e-6);
    const double dayHeight = diagram.height() / 362;

    const QImage image = PdfPage(pdf, 1, kTsPrintDpi, folder.path());
    ASSERT_FALSE(image.isNull());
    const TKX_TimeSpaceItem *setUp = TsItemNamed(document, QStringLiteral("Baustelleneinrichtung"));
    const TKX_TimeSpaceItem *culvert = TsItemNamed(document, QStringLiteral("Durchlass DN 1200 bei km 1,850"));
    ASSERT_TRUE(setUp && culvert);
    EXPECT_TRUE(TsSameColor(TsPrintPixel(image, page->WayToMm(3.3), page->DateToMm(false, QDateToDateTime(QDate(2025, 3, 5))) + dayHeight / 2),
                            TColorToQColor(setUp->Bar()->Color)));
    EXPECT_TRUE(TsSameColor(
        TsPrintPixel(image, page->WayToMm(1.85), page->DateToMm(false, QDateToDateTime(QDate(2025, 4, 10))) + dayHeight / 2),
        TColorToQColor(culvert->Bar()->Color)));
    EXPECT_TRUE(TsSameColor(
        TsPrintPixel(image, page->WayToMm(4.5), page->DateToMm(false, QDateToDateTime(QDate(2025, 3, 11))) + dayHeight / 2),
        Qt::white));
    // The way axis names its unit and chainage, the time axis the months.
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("km"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B 27 Ortsumgehung Kleinhausen"))) << text.toStdString();
}

} // namespace
