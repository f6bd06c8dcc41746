// The settings dialog opened from the real main window: each page's values round-trip through
// the settings files, line and colour changes show at once in the plans and go back on
// Abbrechen, a changed system file is saved under a new name that the active plan takes, and
// the currency page adds, rates, makes standard and deletes currencies.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "foundation/app_settings.h"
#include "foundation/color_table.h"
#include "foundation/currency_list.h"
#include "foundation/ini_file.h"
#include "foundation/path_macros.h"
#include "shell/ui/frm_currency.h"
#include "shell/ui/frm_settings.h"
#include "shell/ui/frm_settings_pickers.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

// Gives an empty array when the file cannot be opened, the same as for an empty file. A comparison
// of two results therefore proves something only if the file is known to be readable.
QByteArray SettingsFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Chooses an entry of a picture drop-down as the user does (the activated signal included).
void SettingsChoose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so it is sent by
    // hand. Without it a handler tied to activated would not run, though the box shows the new
    // entry.
    Q_EMIT box->activated(index);
}

// The tests drive the dialog from inside: OpenSettings takes a step that runs while the dialog is
// open and ends by clicking Ok or Abbrechen. What was written to disk or taken over by the plan is
// checked after OpenSettings returns.
class SettingsDialogTest : public PlanWindowFixture
{
protected:
    // Opens the dialog through the main window's action and runs the step on it.
    void OpenSettings(std::function<void(TfrmEinstell &)> step)
    {
        // Needs a running main window, so Start() or OpenPlan() must come first.
        QAction *action = m_window->findChild<QAction *>(QStringLiteral("acOptSettings"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        // The step is registered before the action is triggered, because the trigger opens the
        // dialog and the step has to be waiting for it by then.
        OnNextDialog<TfrmEinstell>(std::move(step));
        action->trigger();
    }

    // Opens an empty plan from 1 March to 31 December 2024. A main window that is already running
    // is used again; otherwise the program is started here, so a test may call this without
    // Start().
    TfrmPlan &OpenPlan(const QString &name)
    {
        TfrmHaupt &main = m_window ? *m_window : Start();
        TfrmPlan *window = OpenMadePlan(main, QDate(2024, 3, 1), QDate(2024, 12, 31), m_plans + QLatin1Char('/') + name,
                                        [](TKX_BarDocument &) {});
        EXPECT_NE(window, nullptr);
        return *window;
    }

    QString SysData(const QString &name) const { return ProgramPath(QStringLiteral("SysData/") + name); }
};

TEST_F(SettingsDialogTest, ProgramSettingsShowTheirDefaultsAndRoundTripThroughTheUserFile)
{
    Start({QStringLiteral("[Standard]"), QStringLiteral("Kalender=D_BW.CAL")});
    OpenSettings([](TfrmEinstell &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        EXPECT_EQ(dialog.AutosaveSpin()->value(), 5);
        EXPECT_EQ(dialog.RowsSpin()->value(), 500);
        EXPECT_EQ(dialog.PrintModeBox()->currentText(), QStringLiteral("Automatisch"));
        EXPECT_TRUE(dialog.Option(QStringLiteral("ArbeitsfreieZeigen"))->isChecked());
        EXPECT_TRUE(dialog.Option(QStringLiteral("HNumbering"))->isChecked());
        for (const char *key : {"BufferAuto", "DateAuto", "ACMNotActiveLayer", "AllowUndock"})
            EXPECT_FALSE(dialog.Option(QLatin1String(key))->isChecked()) << key;
        EXPECT_EQ(dialog.StdFontEdit()->text(), QStringLiteral("Arial;8;clBlack;"));
        dialog.ShowEntry(102);
        EXPECT_EQ(dialog.TitleLabel()->text(), QStringLiteral("Grundeinstellungen"));
        // isVisibleTo asks whether the label would show if the dialog did, so the check does not
        // depend on whether the dialog itself is on the screen.
        EXPECT_TRUE(dialog.HelpLabel()->isVisibleTo(&dialog));
        SaveScreenshot(dialog, QStringLiteral("settings_basic"));

        // Each new value differs from the default checked above (5 to 10, 500 to 800, DateAuto off
        // to on, HNumbering on to off), so a value that is not saved is noticed when the dialog is
        // opened again.
        dialog.AutosaveSpin()->setValue(10);
        dialog.RowsSpin()->setValue(800);
        dialog.PrintModeBox()->setCurrentIndex(2);
        dialog.Option(QStringLiteral("DateAuto"))->setChecked(true);
        dialog.Option(QStringLiteral("HNumbering"))->setChecked(false);
        // Stands in for the font dialog. The second field of the text is the size: the 10 given
        // here is expected in StandardFont.Size after Ok.
        dialog.ChooseFont = [](const QString &) { return std::optional<QString>(QStringLiteral("Arial;10;clRed;B")); };
        dialog.BrowseFont();
        dialog.OkButton()->click();
    });
    // Read straight from the user's file and not through the dialog, so that the key names and the
    // text form are checked too. The print mode is stored as the index 2, not as the caption of
    // the entry.
    TKX_IniFile file;
    ASSERT_TRUE(file.Load(ProgramPath(QStringLiteral("Lokal/korvina3.INI"))));
    EXPECT_EQ(file.ReadString(QStringLiteral("Grundeinstellungen"), QStringLiteral("Autospeichern")), QStringLiteral("10"));
    EXPECT_EQ(file.ReadString(QStringLiteral("Grundeinstellungen"), QStringLiteral("AnzahlZeilen")), QStringLiteral("800"));
    EXPECT_EQ(file.ReadString(QStringLiteral("Grundeinstellungen"), QStringLiteral("PrintMode")), QStringLiteral("2"));
    EXPECT_EQ(file.ReadString(QStringLiteral("Grundeinstellungen"), QStringLiteral("StdFont")),
              QStringLiteral("Arial;10;clRed;B"));
    // The font tool bar shows the new standard font.
    EXPECT_EQ(m_state->StandardFont.Size, 10);

    OpenSettings([](TfrmEinstell &dialog) {
        EXPECT_EQ(dialog.AutosaveSpin()->value(), 10);
        EXPECT_EQ(dialog.RowsSpin()->value(), 800);
        EXPECT_EQ(dialog.PrintModeBox()->currentIndex(), 2);
        EXPECT_TRUE(dialog.Option(QStringLiteral("DateAuto"))->isChecked());
        EXPECT_FALSE(dialog.Option(QStringLiteral("HNumbering"))->isChecked());
        EXPECT_EQ(dialog.StdFontEdit()->text(), QStringLiteral("Arial;10;clRed;B"));
        // Fewer rows tell about possible loss once, on leaving the field.
        dialog.RowsSpin()->setValue(400);
        // setValue does not send editingFinished, so leaving the field is imitated here. The 400
        // is below the 800 saved before, which sets off the message; the 800 entered in the first
        // round was above the default of 500.
        Q_EMIT dialog.RowsSpin()->editingFinished();
        dialog.CancelButton()->click();
    });
    // The notice may be logged as a message or as a question, so both are counted together. A sum
    // of one also shows that Abbrechen, clicked afterwards, adds nothing.
    ASSERT_EQ(Messages().size() + Questions().size(), 1u);
    EXPECT_TRUE(m_prompt.Log().back().text.startsWith(
        QStringLiteral("Sie haben die Anzahl der Vorgangszeilen veringert.")));
}

TEST_F(SettingsDialogTest, ALineColourShowsInThePlanAtOnceAndAbbrechenBringsTheFileBack)
{
    TfrmPlan &window = OpenPlan(QStringLiteral("linien.kvd"));
    const QByteArray before = SettingsFileBytes(SysData(QStringLiteral("BRENT.SET")));
    // The bytes of the file and the colour of the pen are taken before the dialog opens, since the
    // choices made in it reach the plan while it is still open.
    const QColor dayLine = window.Chart().Display().DayLine().Pen.color();
    OpenSettings([&window, dayLine, this](TfrmEinstell &dialog) {
        EXPECT_EQ(dialog.WorkingProfile().FileName().toUpper(), QStringLiteral("BRENT.SET"));
        EXPECT_TRUE(dialog.StdSettingFileBox()->isChecked());
        dialog.ShowEntry(2);
        // Column 2 of the line grid holds the colour boxes, and its first row drives the day line,
        // whose pen is compared below.
        QComboBox *color = qobject_cast<QComboBox *>(dialog.LineGrid()->cellWidget(0, 2));
        ASSERT_NE(color, nullptr);
        // 21 entries: the custom one first, then the twenty colours.
        EXPECT_GE(color->count(), 21);
        // The data of the custom entry is -1 and not a colour, which tells it apart from the other
        // entries. After a custom colour is chosen, ColorValue gives that colour and not the -1.
        EXPECT_EQ(color->itemData(0).toLongLong(), -1);
        SettingsChoose(color, color->findData(qint64(clRed)));
        // Checked while the dialog is open: the plan has to follow the choice at once, before Ok
        // or Abbrechen.
        EXPECT_EQ(window.Chart().Display().DayLine().Pen.color(), QColor(Qt::red));
        EXPECT_NE(SettingsFileBytes(SysData(QStringLiteral("BRENT.SET"))), QByteArray());
        // The custom entry opens the colour dialog.
        ColorChooser() = [](const QColor &) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
        SettingsChoose(color, 0);
        // The same colour in two forms: the box holds it as a TColor, the pen as a QColor. Both
        // are compared, so a swap of red and blue between the two forms would show.
        EXPECT_EQ(ColorValue(color), RGBColor(0x12, 0x34, 0x56));
        EXPECT_EQ(window.Chart().Display().DayLine().Pen.color(), QColor(0x12, 0x34, 0x56));
        // The chooser set above is reached through a function and not through the dialog, so it is
        // taken away here and does not answer in later tests.
        ColorChooser() = nullptr;
        // Unticking "Standard Einstellungen Datei" is refused.
        dialog.StdSettingFileBox()->click();
        EXPECT_TRUE(dialog.StdSettingFileBox()->isChecked());
        (void)dayLine;
        (void)this;
        SaveScreenshot(dialog, QStringLiteral("settings_lines"));
        dialog.CancelButton()->click();
    });
    // Abbrechen has two things to bring back: the file, compared byte by byte, and the pen of the
    // open plan, which had already taken two other colours.
    EXPECT_EQ(SettingsFileBytes(SysData(QStringLiteral("BRENT.SET"))), before);
    EXPECT_EQ(window.Chart().Display().DayLine().Pen.color(), dayLine);
}

TEST_F(SettingsDialogTest, AChangedSystemFileIsSavedUnderANewNameThatThePlanTakes)
{
    TfrmPlan &window = OpenPlan(QStringLiteral("system.kvd"));
    TKX_BarDocument &document = window.BarDocument();
    const int undo = document.UndoPosition();
    const QByteArray before = SettingsFileBytes(SysData(QStringLiteral("BRENT.SET")));
    // Queued before the dialog opens, because clicking Ok asks the question and looks for its
    // answer at that moment.
    m_prompt.Queue(prYes);
    OpenSettings([](TfrmEinstell &dialog) {
        dialog.ShowEntry(3);
        QComboBox *background = qobject_cast<QComboBox *>(dialog.ColorGrid()->cellWidget(0, 1));
        SettingsChoose(background, background->findData(qint64(clYellow)));
        SaveScreenshot(dialog, QStringLiteral("settings_colors"));
        // Registered inside the outer step and before the click on Ok, as that click leads to the
        // question and then to this second dialog, all while the settings dialog is still open.
        OnNextDialog<TfrmNewSet>([](TfrmNewSet &name) {
            EXPECT_EQ(name.windowTitle(), QStringLiteral("Einstellungenschema speichern"));
            EXPECT_EQ(name.Typ(), QStringLiteral("USERDEF"));
            // The type SYSTEM is not on offer, so a user cannot make a file that would itself be
            // refused as a system file later.
            EXPECT_EQ(name.IconBox()->findData(QStringLiteral("SYSTEM")), -1);
            SaveScreenshot(name, QStringLiteral("settings_new_file"));
            name.NameEdit()->setText(QStringLiteral("Baustelle Nord"));
            name.OkButton()->click();
        });
        dialog.OkButton()->click();
    });
    ASSERT_FALSE(Questions().empty());
    EXPECT_TRUE(Questions().back().text.startsWith(
        QStringLiteral("Die Einstellungendatei <Standard> ist eine Systemdatei und kann nicht überschrieben werden!")));
    // The colour chosen in the dialog must not remain in the system file, so its bytes are
    // compared with those read before the dialog opened.
    EXPECT_EQ(SettingsFileBytes(SysData(QStringLiteral("BRENT.SET"))), before);
    TKX_AppSettings created;
    created.SetFolder(ProgramPath(QStringLiteral("SysData/")));
    // The file name is built from the first six letters of the name and a number: "Baustelle Nord"
    // becomes "Bauste1.set", as "Tiefbau" becomes "Tiefba1.set" in the next test.
    created.SetFileName(QStringLiteral("Bauste1.set"));
    ASSERT_TRUE(created.LoadFromFile());
    EXPECT_EQ(created.Name, QStringLiteral("Baustelle Nord"));
    EXPECT_EQ(created.Typ, QStringLiteral("USERDEF"));
    EXPECT_EQ(created.FindItem(QStringLiteral("PlnScrColors"), QStringLiteral("Background")).AsInteger(), int(clYellow));
    // The new file has to arrive in two places: in the header, which names the file for the plan,
    // and in the profile the window works with. Case is ignored in both comparisons.
    EXPECT_EQ(window.PlanHeader().SettingFile().toUpper(), QStringLiteral("BAUSTE1.SET"));
    EXPECT_EQ(window.SettingProfile().FileName().toUpper(), QStringLiteral("BAUSTE1.SET"));
    // Taking the new settings file is a change to the plan itself and counts as one step that can
    // be undone.
    EXPECT_EQ(document.UndoPosition(), undo + 1);
}

TEST_F(SettingsDialogTest, LayerPresetsAndBarTextLengthRoundTripAndTheTargetLayerStaysDisabled)
{
    Start();
    // A file of the user's own, made with "Neu", then edited.
    OpenSettings([](TfrmEinstell &dialog) {
        // The step for the name dialog is registered first, since triggering "Neu" opens that
        // dialog.
        OnNextDialog<TfrmNewSet>([](TfrmNewSet &name) {
            name.NameEdit()->setText(QStringLiteral("Tiefbau"));
            name.IconBox()->setCurrentIndex(name.IconBox()->findData(QStringLiteral("TOOLS")));
            name.OkButton()->click();
        });
        dialog.NewAction()->trigger();
        EXPECT_EQ(dialog.WorkingProfile().FileName(), QStringLiteral("Tiefba1.set"));
        EXPECT_TRUE(dialog.EditAction()->isEnabled());
        dialog.ShowEntry(4);
        QTableWidget *layers = dialog.LayerGrid();
        // The rows stand for WorkingLayer, SollIstLayer, NewMainLayer and NewSubLayer, as the keys
        // read back below show. Column 1 is the tick, 2 the colour, 3 the bar height and 4 the row
        // height.
        layers->item(0, 1)->setCheckState(Qt::Checked);
        // A tick in the SollIstLayer row must have no effect: it is not counted as a change, and
        // Enabled is false in the saved file.
        layers->item(1, 1)->setCheckState(Qt::Checked);
        qobject_cast<QSpinBox *>(layers->cellWidget(2, 3))->setValue(16);
        qobject_cast<QSpinBox *>(layers->cellWidget(2, 4))->setValue(30);
        SettingsChoose(qobject_cast<QComboBox *>(layers->cellWidget(3, 2)),
                       qobject_cast<QComboBox *>(layers->cellWidget(3, 2))->findData(qint64(clAqua)));
        dialog.ShowEntry(5);
        dialog.BarTextLength()->setValue(120);
        // Six inputs were made above, but the tick in the second row does not count. The five are
        // the first tick, the heights 16 and 30, the colour and the text length of 120.
        EXPECT_EQ(dialog.ChangeCount(), 5);
        SaveScreenshot(dialog, QStringLiteral("settings_layers"));
        dialog.OkButton()->click();
    });
    TKX_AppSettings saved;
    saved.SetFolder(ProgramPath(QStringLiteral("SysData/")));
    saved.SetFileName(QStringLiteral("Tiefba1.set"));
    ASSERT_TRUE(saved.LoadFromFile());
    EXPECT_EQ(saved.Typ, QStringLiteral("TOOLS"));
    EXPECT_TRUE(saved.FindItem(QStringLiteral("WorkingLayer"), QStringLiteral("Enabled")).AsBoolean());
    EXPECT_FALSE(saved.FindItem(QStringLiteral("SollIstLayer"), QStringLiteral("Enabled")).AsBoolean());
    EXPECT_EQ(saved.FindItem(QStringLiteral("NewMainLayer"), QStringLiteral("BarHeight")).AsInteger(), 16);
    EXPECT_EQ(saved.FindItem(QStringLiteral("NewMainLayer"), QStringLiteral("RowHeight")).AsInteger(), 30);
    EXPECT_EQ(saved.FindItem(QStringLiteral("NewSubLayer"), QStringLiteral("Color")).AsInteger(), int(clAqua));
    // The caption was not touched in the dialog, so this shows that the saved file also holds
    // values left as they were.
    EXPECT_EQ(saved.FindItem(QStringLiteral("NewSubLayer"), QStringLiteral("Caption")).Value, QStringLiteral("Unterlayer"));
    EXPECT_EQ(saved.FindItem(QStringLiteral("BalkenText"), QStringLiteral("MaxLen")).AsInteger(), 120);

    OpenSettings([this](TfrmEinstell &dialog) {
        dialog.SelectSettingFile(ProgramPath(QStringLiteral("SysData/Tiefba1.set")));
        EXPECT_EQ(dialog.LayerGrid()->item(0, 1)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.LayerGrid()->item(1, 1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(qobject_cast<QSpinBox *>(dialog.LayerGrid()->cellWidget(2, 3))->value(), 16);
        EXPECT_EQ(dialog.BarTextLength()->value(), 120);
        // Loading a file fills the fields without counting as a change; otherwise a file that was
        // merely looked at would appear edited.
        EXPECT_EQ(dialog.ChangeCount(), 0);
        // Deleting asks and falls back to the standard file.
        m_prompt.Queue(prYes);
        dialog.DeleteAction()->trigger();
        EXPECT_EQ(dialog.WorkingProfile().FileName().toUpper(), QStringLiteral("BRENT.SET"));
        EXPECT_FALSE(dialog.DeleteAction()->isEnabled());
        dialog.CancelButton()->click();
    });
    // The dialog was left with Abbrechen, yet the file stays gone: deleting takes effect at once
    // and is not among the changes that Abbrechen takes back.
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("SysData/Tiefba1.set"))));
    EXPECT_EQ(Questions().back().text, QStringLiteral("Wollen Sie die Einstellungendatei <Tiefbau> wirklich löschen?"));
}

TEST_F(SettingsDialogTest, FoldersRoundTripThroughTheProgramSettingsFile)
{
    Start();
    const QString reports = m_root + QStringLiteral("/Berichte");
    // The folder is made first, so the chooser below returns one that exists.
    QDir().mkpath(reports);
    OpenSettings([reports](TfrmEinstell &dialog) {
        dialog.ShowEntry(106);
        EXPECT_FALSE(dialog.ReadOnlyWarning()->isVisibleTo(&dialog));
        dialog.ChooseFolder = [reports](const QString &) { return std::optional<QString>(reports); };
        // Entry 3 is the report folder, as the checks of Folders().Report and of the key Report
        // show. The chooser returns it without a slash at the end, and the page adds one.
        dialog.BrowsePath(3);
        // The cell may hold a path macro in place of the full path, so the text is expanded before
        // it is compared.
        EXPECT_EQ(ExpandPathMacros(dialog.PathGrid()->item(3, 1)->text()), reports + QLatin1Char('/'));
        SaveScreenshot(dialog, QStringLiteral("settings_paths"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(m_state->Folders().Report, reports + QLatin1Char('/'));
    TKX_IniFile file;
    // The folders are kept in korvina3.set beside the program, not in the user's file that takes
    // the basic settings. The path may be written with backslashes, so they are turned round
    // before the comparison.
    ASSERT_TRUE(file.Load(ProgramPath(QStringLiteral("korvina3.set"))));
    EXPECT_EQ(QDir::fromNativeSeparators(ExpandPathMacros(file.ReadString(QStringLiteral("Path"), QStringLiteral("Report")))),
              reports + QLatin1Char('/'));
}

TEST_F(SettingsDialogTest, CurrenciesAreAddedRatedMadeStandardAndDeleted)
{
    Start();
    OpenSettings([this](TfrmEinstell &dialog) {
        dialog.ShowEntry(104);
        TKX_CurrencyPage *page = dialog.CurrencyPage();
        // A reference to the dialog's own list, so the checks below see what the page does to it
        // at once, before Ok saves anything.
        TKX_CurrList &list = dialog.Currencies();
        ASSERT_EQ(list.Count(), 4);
        EXPECT_EQ(page->StdCurrencyBox()->currentText(), QStringLiteral("€ Euro (EUR)"));
        // A new currency: Ok stays off until country, name, short name and symbol are there.
        OnNextDialog<TfrmNewCurr>([](TfrmNewCurr &entry) {
            EXPECT_EQ(entry.windowTitle(), QStringLiteral("Währung erfassen"));
            EXPECT_FALSE(entry.OkButton()->isEnabled());
            entry.CountryBox()->setCurrentIndex(entry.CountryBox()->findData(QStringLiteral("A")));
            entry.NameEdit()->setText(QStringLiteral("Schilling"));
            entry.ShortEdit()->setText(QStringLiteral("ATS"));
            EXPECT_FALSE(entry.OkButton()->isEnabled());
            entry.SymbolEdit()->setText(QStringLiteral("S"));
            EXPECT_TRUE(entry.OkButton()->isEnabled());
            SaveScreenshot(entry, QStringLiteral("settings_new_currency"));
            entry.OkButton()->click();
        });
        page->AddButton()->click();
        ASSERT_EQ(list.Count(), 5);
        QTableWidget *grid = page->Grid();
        ASSERT_EQ(grid->rowCount(), 5);
        // The new currency has the rate 1.0: pale green; the standard's rate cannot be edited.
        const int ats = grid->findItems(QStringLiteral("ATS"), Qt::MatchExactly).front()->row();
        EXPECT_EQ(grid->item(ats, TKX_CurrencyPage::ColExchange)->background().color(), QColor(0xC0, 0xDC, 0xC0));
        const int eur = grid->findItems(QStringLiteral("EUR"), Qt::MatchExactly).front()->row();
        EXPECT_FALSE(grid->item(eur, TKX_CurrencyPage::ColExchange)->flags() & Qt::ItemIsEditable);
        // A rate entered for the Swiss franc.
        const int chf = grid->findItems(QStringLiteral("CHF"), Qt::MatchExactly).front()->row();
        // Entered with a decimal comma, as a user of the German program types it; the list must
        // hold 0.93. The cell turns from pale green to white, as the rate is no longer 1.0.
        grid->item(chf, TKX_CurrencyPage::ColExchange)->setText(QStringLiteral("0,93"));
        EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 0.93);
        EXPECT_EQ(grid->item(chf, TKX_CurrencyPage::ColExchange)->background().color(), QColor(Qt::white));
        SaveScreenshot(dialog, QStringLiteral("settings_currencies"));

        // The franc becomes the standard: no rates file of it yet, so every rate is 1.0; the
        // euro's rates are kept in their own file.
        QComboBox *standard = page->StdCurrencyBox();
        // The entry is found by its data and not by its caption, which also carries the symbol and
        // the name.
        SettingsChoose(standard, standard->findData(QStringLiteral("CHFCH")));
        EXPECT_EQ(list.StdCurrency()->CurrShort, QStringLiteral("CHF"));
        EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("EUR"))->ExcValue, 1.0);
        EXPECT_TRUE(QFileInfo::exists(ProgramPath(QStringLiteral("SysData/cny.EUR"))));
        // Back to the euro: its rates come back from its file.
        SettingsChoose(standard, standard->findData(QStringLiteral("EURD")));
        EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 0.93);

        // Deleting the standard currency leaves none.
        const int euroRow = grid->findItems(QStringLiteral("EUR"), Qt::MatchExactly).front()->row();
        // The delete button works on the current row of the grid, so the euro's row is made
        // current before the click.
        grid->setCurrentCell(euroRow, TKX_CurrencyPage::ColName);
        m_prompt.Queue(prYes);
        page->DeleteButton()->click();
        EXPECT_EQ(Questions().back().text, QStringLiteral("Wollen Sie die Währung <Euro> wirklich löschen ?"));
        EXPECT_EQ(list.StdCurrency(), nullptr);
        EXPECT_EQ(page->StdCurrencyBox()->currentIndex(), -1);
        dialog.OkButton()->click();
    });
    TKX_CurrList saved;
    saved.Countries().LoadFromFile(ProgramPath(QStringLiteral("SysData/country.cnt")));
    ASSERT_TRUE(saved.LoadFromFile(ProgramPath(QStringLiteral("SysData/brent.cny"))));
    // The four currencies of the start, plus the schilling, less the euro. The franc keeps its
    // 0.93 although the currency this rate was entered against has been deleted.
    EXPECT_EQ(saved.Count(), 4);
    EXPECT_NE(saved.FindByShort(QStringLiteral("ATS")), nullptr);
    EXPECT_EQ(saved.FindByShort(QStringLiteral("EUR")), nullptr);
    EXPECT_DOUBLE_EQ(saved.FindByShort(QStringLiteral("CHF"))->ExcValue, 0.93);
    EXPECT_EQ(saved.StdCurrency(), nullptr);
}

} // namespace
