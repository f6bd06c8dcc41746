#pragma once

#include "foundation/app_settings.h"
#include "foundation/currency_list.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QAction;
class TKX_CurrencyPage;
class TKX_ProgramState;
class TKX_SettingFileHeaderList;

// Asks for the name and icon type of a settings file that is made or renamed.
class TfrmNewSet : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewSet(QWidget *parent = nullptr);

    QString Name() const;
    QString Typ() const;
    void Preset(const QString &name, const QString &typ);

    QLineEdit *NameEdit() const { return m_name; }
    QComboBox *IconBox() const { return m_icon; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_name = nullptr;
    QComboBox *m_icon = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The settings dialog: the plan settings of the named settings files (lines, colours, layer
// presets, bar-text length) and the program settings (basic options, standard font,
// currencies, folders). Line and colour changes are written into the selected file at once and
// shown in the plans that use it; Abbrechen brings the file back as it was when it was chosen.
class TfrmEinstell : public QDialog
{
    Q_OBJECT
public:
    // What the dialog needs of the program besides its state.
    struct Hooks {
        // Every open plan that uses the file (empty: every plan) reads and applies it again.
        std::function<void(const QString &fileName)> ApplySettingsToAllPlans;
        // The active plan takes another settings file (the one a changed system file was saved
        // under).
        std::function<void(const QString &fileName)> SetActivePlanSettingFile;
    };

    TfrmEinstell(TKX_ProgramState &state, const QString &settingFile, Hooks hooks, QWidget *parent = nullptr);
    ~TfrmEinstell() override;

    // The tree's entries by their ids (1 "Planeinstellungen" … 106 "Pfade").
    void ShowEntry(int id);
    // Chooses a settings file (full path) and loads it.
    void SelectSettingFile(const QString &path);
    // The new, edit and delete commands of the settings files.
    void NewSettingFile();
    void EditSettingFile();
    void DeleteSettingFile();

    TKX_AppSettings &WorkingProfile() { return m_work; }
    int ChangeCount() const { return m_changes; }
    TKX_CurrList &Currencies() { return m_currencies; }

    // The controls, named as the form names them.
    QComboBox *SettingFileBox() const { return m_settingFile; }
    QTreeWidget *Tree() const { return m_tree; }
    QStackedWidget *Pages() const { return m_pages; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *HelpLabel() const { return m_help; }
    QTableWidget *LineGrid() const { return m_lines; }
    QTableWidget *ColorGrid() const { return m_colors; }
    QTableWidget *LayerGrid() const { return m_layers; }
    QTableWidget *PathGrid() const { return m_paths; }
    QSpinBox *BarTextLength() const { return m_barTextLen; }
    QSpinBox *AutosaveSpin() const { return m_autosave; }
    QSpinBox *RowsSpin() const { return m_rows; }
    QComboBox *PrintModeBox() const { return m_printMode; }
    QCheckBox *Option(const QString &key) const;
    QLineEdit *StdFontEdit() const { return m_stdFont; }
    QPlainTextEdit *FontPreview() const { return m_preview; }
    QCheckBox *StdSettingFileBox() const { return m_stdSettingFile; }
    QLabel *FileNameLabel() const { return m_fileName; }
    QLabel *ReadOnlyWarning() const { return m_readOnlyWarning; }
    TKX_CurrencyPage *CurrencyPage() const { return m_currencyPage; }
    QAction *NewAction() const { return m_acNew; }
    QAction *EditAction() const { return m_acEdit; }
    QAction *DeleteAction() const { return m_acDelete; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // The font dialog of the font button; tests replace it. Answers the font text, nothing on
    // Abbrechen.
    std::function<std::optional<QString>(const QString &fontText)> ChooseFont;
    // The folder dialog of the path button; tests replace it. Answers the folder, nothing on
    // Abbrechen.
    std::function<std::optional<QString>(const QString &folder)> ChooseFolder;

    // The path button of a row of the path grid.
    void BrowsePath(int row);
    // The font button.
    void BrowseFont();

    // The five path rows' folders as the grid holds them (macros collapsed).
    static constexpr int kPathRows = 5;

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    QWidget *BuildLinesPage();
    QWidget *BuildColorsPage();
    QWidget *BuildLayersPage();
    QWidget *BuildBarTextPage();
    QWidget *BuildBasicPage();
    QWidget *BuildFontsPage();
    QWidget *BuildPathsPage();
    void FillTree();
    void FillSettingFiles();
    void LoadTables();
    void StoreTables();
    void LoadProgramSettings();
    void StoreProgramSettings();
    void LineOrColorPosted();
    void CountChange();
    void RestoreSelectedFile();
    void Ok();
    void SetHint(QWidget *widget, const QString &hint);
    QComboBox *ColorBoxAt(QTableWidget *grid, int row, int column) const;

    TKX_ProgramState &m_state;
    Hooks m_hooks;
    TKX_AppSettings m_work;
    TKX_AppSettings m_saved;
    // The selected file's bytes as they were when it was chosen; written back when previews
    // must be undone, so that the file comes back exactly.
    QByteArray m_selectedBytes;
    bool m_selectedExisted = false;
    bool m_previewWritten = false;
    TKX_CurrList m_currencies;
    std::unique_ptr<TKX_SettingFileHeaderList> m_headers;
    int m_changes = 0;
    bool m_develop = false;
    bool m_filling = false;
    int m_rowsAtEntry = 0;

    QComboBox *m_settingFile = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_fileName = nullptr;
    QCheckBox *m_stdSettingFile = nullptr;
    QTableWidget *m_lines = nullptr;
    QTableWidget *m_colors = nullptr;
    QTableWidget *m_layers = nullptr;
    QTableWidget *m_paths = nullptr;
    QLabel *m_readOnlyWarning = nullptr;
    QSpinBox *m_barTextLen = nullptr;
    QSpinBox *m_autosave = nullptr;
    QSpinBox *m_rows = nullptr;
    QComboBox *m_printMode = nullptr;
    std::array<QCheckBox *, 6> m_options{};
    QLineEdit *m_stdFont = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    TKX_CurrencyPage *m_currencyPage = nullptr;
    QAction *m_acNew = nullptr;
    QAction *m_acEdit = nullptr;
    QAction *m_acDelete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

class TfrmHaupt;
// Opens the settings dialog from the main window on the active plan's settings file; afterwards
// every plan applies its settings file again, and after Ok the font tool bar shows the standard
// font. True on Ok.
bool ExecuteSettingsDialog(TfrmHaupt &main);
