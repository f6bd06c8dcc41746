#include "scenario_fixture.h"

#include "exchange/ui/frm_import.h"
#include "shell/ui/dialog_test_support.h"
#include "shell/ui/main_actions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

#include <vector>

namespace {

// The runs of rows holding ink in the columns [left, right) of a picture, from its top down to
// the row before bottom: {first row, row count} each.
std::vector<std::pair<int, int>> InkRuns(const QImage &image, int left, int right, int bottom)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < bottom && y < image.height(); ++y) {
        bool ink = false;
        for (int x = std::max(0, left); x < right && x < image.width(); ++x)
            ink = ink || qGray(image.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs.push_back({y, 1});
    }
    return runs;
}

// The rows of ink the marks over a capital take when the letter is drawn with room around it.
int MarkRows(const QFont &font, const QString &letter)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(letter) + 8, metrics.height() * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, metrics.height() + metrics.ascent()), letter);
    }
    const auto runs = InkRuns(image, 0, image.width(), metrics.height() + metrics.ascent());
    return runs.size() >= 2 ? runs.front().second : 0;
}

class ImportWizardScenario : public ScenarioFixture
{
protected:
    // Opens the import wizard with the action and looks at its options page's caption.
    static void CheckOptionsCaption(QAction &action, const QString &csv)
    {
        bool ran = false;
        OnNextDialog<TfrmImport>([&](TfrmImport &wizard) {
            ran = true;
            LookAtOptionsCaption(wizard, csv);
            // Closed also when a check failed half-way.
            if (wizard.isVisible())
                wizard.reject();
        });
        action.trigger();
        EXPECT_TRUE(ran);
    }

    // Goes on to the options page with a CSV file and looks at the pixels of the Ü in the
    // caption's picture.
    static void LookAtOptionsCaption(TfrmImport &wizard, const QString &csv)
    {
        WaitForWindowManager(wizard);
        wizard.findChild<QComboBox *>(QStringLiteral("cbFileType"))->setCurrentIndex(TfrmImport::fkCSV);
        QLineEdit *file = wizard.findChild<QComboBox *>(QStringLiteral("mruFileName"))->lineEdit();
        file->setFocus();
        QTest::keyClicks(file, csv);
        auto *next = wizard.findChild<QPushButton *>(QStringLiteral("btnNext"));
        for (int page = 0; page < 2; ++page)
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        ASSERT_TRUE(WaitFor([&] { return wizard.CurrentPage() == TfrmImport::tsOptions; }));
        QTest::qWait(50);

        auto *caption = wizard.findChild<QLabel *>(QStringLiteral("lblCaption"));
        const QString text = caption->text();
        const int at = text.indexOf(QStringLiteral("Übernahmeoptionen"));
        ASSERT_GE(at, 0) << text.toStdString();
        // Where the label's own layout puts the Ü: its line and its columns.
        const QRect room = caption->contentsRect();
        QTextLayout layout(text, caption->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (qreal y = 0;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        const QTextLine line = layout.lineForTextPosition(at);
        ASSERT_TRUE(line.isValid());
        const int left = room.left() + qRound(line.cursorToX(at)) + 1;
        const int right = room.left() + qRound(line.cursorToX(at + 1)) - 1;
        const int baseline = room.top() + qRound(line.y() + line.ascent());

        const QImage picture = caption->grab().toImage();
        SaveScreenshot(*caption, QStringLiteral("import_options_caption"));
        const auto runs = InkRuns(picture, left, right, baseline);
        ASSERT_GE(runs.size(), 2u) << "the marks over the U, then the U (columns " << left << "-" << right << ")";
        EXPECT_EQ(runs.front().second, MarkRows(caption->font(), QStringLiteral("Ü"))) << "the marks whole";
        EXPECT_GT(runs.front().first, 0) << "nothing cut at the label's top edge";
    }
};

} // namespace

// On the real desktop with its own fonts the import wizard's options page says
// "Übernahmeoptionen" with the marks over the U whole: in the caption's picture the columns of
// the Ü show the marks (as many rows as the letter drawn with room around it), a gap, then the U.

TEST_F(ImportWizardScenario, TheOptionsPageShowsTheMarksOverItsCapitals)
{
    TfrmHaupt &main = StartMaximised();
    const QString csv = m_plans + QStringLiteral("/termine.csv");
    ASSERT_TRUE(WriteTextFileLines(csv, {QStringLiteral("Vorgang;Start;Ende"), QStringLiteral("Aushub;17.03.2024;22.03.2024")}));
    QAction *action = main.Actions().Action(QStringLiteral("acFileImport"));
    main.Actions().UpdateMainActions();
    ASSERT_TRUE(action->isEnabled());
    // The desktop's own font, and the other families a desktop's font packages bring.
    const QFont desktopFont = QApplication::font();
    for (const QString &family : {QString(), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}) {
        if (!family.isEmpty() && !QFontDatabase::hasFamily(family))
            continue;
        SCOPED_TRACE(family.isEmpty() ? desktopFont.family().toStdString() : family.toStdString());
        QFont font = desktopFont;
        if (!family.isEmpty())
            font.setFamily(family);
        QApplication::setFont(font);
        CheckOptionsCaption(*action, csv);
    }
    QApplication::setFont(desktopFont);
}
