#pragma once

#include "document/commands/bar_edit_commands.h"
#include "foundation/font.h"
#include "foundation/types.h"
#include "shell/ui/bar_dialog_parts.h"
#include "shell/ui/notes_report.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarText;
class TKX_CalendarLayer;
class TKX_CurrList;
class TKX_TimeSpaceItem;
struct TKX_UserAddress;

// What the bar dialogs work on: the plan of a document window, its chart (whose snapshot
// Cancel puts back) and the program's currencies.
struct TKX_BarDialogContext {
    TKX_BarDocument &Document;
    TKX_BarCalendar &Chart;
    const TKX_CurrList *Currencies = nullptr;
    // The user's own address, which the notes reports carry; none leaves it out.
    const TKX_UserAddress *Address = nullptr;
};

// Ends a bar dialog's session, keeping (one undo step) or putting back its changes, and shows
// the plan's table and chart again.
void FinishBarDialog(TKX_BarEditSession &session, bool keep, TKX_BarCalendar &chart);

// The bar properties dialog ("Eigenschaften"): on the left the bars of one layer as a tree (several
// can be chosen; the general and text pages change all of them), on the right the pages of the
// focused bar: its dates, kind, look and actual values, its bar texts, costs, links and notes, and
// in a time-space plan its way, performance and look in the diagram.
// Every change goes into the live plan at once through an edit session; OK keeps them as one
// undo step, Cancel puts the plan back as it was. A change the plan refuses is taken back and
// its message stays in the dialog.
class TfrmEigenschaften : public QDialog
{
    Q_OBJECT
public:
    enum class Page { General, BarText, Costs, Links, Notes, TimeSpace };
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    TfrmEigenschaften(const TKX_BarDialogContext &context, TKX_BarEditSession &session, QWidget *parent = nullptr);
    ~TfrmEigenschaften() override;

    // Opens the dialog on the plan as the main window's bar commands do: refuses a plan without
    // bars with the message, else shows it on the page, focused on the bar (or on the bar under
    // the chart's pointer, the first bar of the layer else), and keeps (OK) or puts back (Cancel)
    // what it changed. True when the dialog was shown. Page::TimeSpace opens the "Zeit-Wege"
    // page of a time-space plan (the general page in other plans).
    static bool Open(const TKX_BarDialogContext &context, Page page, TKX_BarNode *startBar, QWidget *owner);

    void SetPage(Page page);
    // Focuses the bar's row (and chooses it alone); its layer becomes the chosen layer.
    void FocusBar(TKX_BarNode *bar);
    TKX_BarNode *CurrentBar() const { return m_bar; }
    // The bars the pages change: the chosen rows', the focused one when none is chosen.
    std::vector<TKX_BarNode *> SelectedBars() const;

    // Asks a font; the system dialog unless replaced (tests). The custom colour entries ask
    // through the pickers' colour chooser.
    std::function<bool(TKX_Font &font)> AskFont;

    // What a notes report prints from the dialog: the current note, the focused bar's notes or
    // those of every bar of the chosen layer, in the order the notes grid sorts them.
    TKX_NotesReportData NotesReport(TKX_NotesReportKind kind) const;

    // The background of a note's "Termin am" cell by its state and target date (today given).
    static TColor NoteDueColor(bool done, TDateTime target, TDateTime today);

    void accept() override;
    void reject() override;

    // The focused bar's time-space item; null outside time-space plans and without one.
    TKX_TimeSpaceItem *CurrentTimeSpaceItem() const;

private:
    void BuildGeneralPage(QWidget *page);
    void BuildBarTextPage(QWidget *page);
    void BuildCostsPage(QWidget *page);
    void BuildLinksPage(QWidget *page);
    void BuildNotesPage(QWidget *page);
    void BuildTimeSpacePage(QWidget *page);
    void ShowTimeSpace();
    // Applies a value of the time-space page to the current item; a refused one puts the item
    // back as it was before.
    void ApplyTimeSpace(int field, const QVariant &value);

    void FillLayers();
    void FillTree();
    void TreeCurrentChanged();
    void ShowBar();
    void ShowGeneral();
    void ShowCosts();
    void EnableByKind();
    void ShowPage();

    // Runs the edit in the session and shows the bar again; a refusal shows its message.
    bool Apply(const TKX_BarEditSession::Edit &edit);
    void ApplyProperty(const QString &key, const QString &value);
    void ShowRefusal(const QString &message);
    void FieldEdited(QLineEdit *edit, const QString &key);
    void ChooseColor(QComboBox *picker, const std::function<void(TColor)> &apply);

    // Bar texts.
    void LoadBarTexts();
    void ShowBarText();
    TKX_BarText *CurrentBarText() const;
    void ApplyBarText(const QString &name, const QString &value);

    // Links.
    void LoadLinks();
    void LinkRowEdited();
    void NewLink();
    bool SaveLink();
    void DeleteLink();
    bool ShowsPredecessors() const;
    // Every link and note action is off while the chosen layer is disabled.
    void LockDisabledLayerActions();

    // The grids sort by a clicked column header (a second click turns the order).
    struct GridSort {
        int Column = -1;
        Qt::SortOrder Order = Qt::AscendingOrder;
    };
    void MakeSortable(QTableWidget *grid, const GridSort &initial);
    void SortGrid(QTableWidget *grid);
    void HeaderClicked(QTableWidget *grid, int column);
    GridSort m_linkSort;
    // Newest notes first.
    GridSort m_noteSort{1, Qt::DescendingOrder};

    // Notes.
    void LoadNotes();
    void NoteRowChanged();
    // A new note row; the cell editor opens on its text unless the note editor takes it.
    void NewNote(bool withTarget, bool openCellEditor = true);
    bool SaveNote();
    void DeleteNote();
    void EditNote();
    void FinishNote();
    void PrintNotes(TKX_NotesReportKind kind);
    plan_commands::NoteValues NoteRowValues(int row) const;
    void EnableNoteActions();
    // Saves what the links and notes grids still hold; false when a save was refused.
    bool SavePending();

    bool ReadOnly() const;
    TKX_CalendarLayer *ChosenLayer() const;
    std::vector<TKX_BarNode *> LayerBars() const;

    TKX_BarDocument &m_document;
    TKX_BarCalendar &m_chart;
    const TKX_CurrList *m_currencies;
    const TKX_UserAddress *m_address;
    TKX_BarEditSession &m_session;
    TKX_BarNode *m_bar = nullptr;
    bool m_loading = false;

    QComboBox *iedLayer = nullptr;
    QTreeWidget *dbtlBarnodes = nullptr;
    QLabel *tpnlEigenschaften = nullptr;
    QLabel *lblMessage = nullptr;
    QTabWidget *pcEigenschaften = nullptr;
    QWidget *tsAllgemein = nullptr;
    QWidget *tsBartext = nullptr;
    QWidget *tsKosten = nullptr;
    QWidget *tsLinks = nullptr;
    QWidget *tsNote = nullptr;
    QWidget *tsTimeSpace = nullptr;

    // General page.
    QLineEdit *dedDateFrom = nullptr;
    QLineEdit *dedDateTo = nullptr;
    QLineEdit *sedDuration = nullptr;
    QComboBox *pedDurationType = nullptr;
    QLineEdit *tedTimeFrom = nullptr;
    QLineEdit *tedTimeTo = nullptr;
    QLineEdit *sedDurationMinutes = nullptr;
    QComboBox *iedBarColor = nullptr;
    QComboBox *iedBarBrush = nullptr;
    QCheckBox *cedMileStone = nullptr;
    QCheckBox *cedFixedMileStone = nullptr;
    QCheckBox *cedSiGePos = nullptr;
    QLineEdit *dedIstDatumStart = nullptr;
    QLineEdit *dedIstDatumRueck = nullptr;
    QLineEdit *sedIstPrognose = nullptr;
    QPushButton *bbtDelIst = nullptr;

    // Costs page.
    QComboBox *iedCurrency = nullptr;
    QLineEdit *cedKosten = nullptr;
    QLineEdit *cedKostenAbger = nullptr;
    QLineEdit *cedAbgInProz = nullptr;
    QLabel *lblCurrKostenGes = nullptr;
    QLabel *lblCurrKostenAbger = nullptr;

    // Bar text page.
    QTableWidget *dbgBarText = nullptr;
    QComboBox *iedBarTextField = nullptr;
    QLineEdit *edBTValue = nullptr;
    QLabel *pnlBTValue = nullptr;
    QLineEdit *bedFont = nullptr;
    QPushButton *bedFontButton = nullptr;
    QComboBox *iedBarTextColor = nullptr;
    QCheckBox *cedBarTextVisible = nullptr;

    // Links page.
    QTableWidget *dbgLinks = nullptr;
    QPushButton *acLinkNew = nullptr;
    QPushButton *acLinkSave = nullptr;
    QPushButton *acLinkDelete = nullptr;
    QRadioButton *acLinkShowOutLinks = nullptr;
    QRadioButton *acLinkShowInLinks = nullptr;
    // The row being edited (-1: none) and whether it is a new link.
    int m_linkEditRow = -1;
    bool m_newLink = false;

    // Notes page.
    QTableWidget *dbgNotes = nullptr;
    QPushButton *acNoteNew = nullptr;
    QPushButton *acNoteCalNew = nullptr;
    QPushButton *acNoteEdit = nullptr;
    QPushButton *acNoteSave = nullptr;
    QPushButton *acNoteDelete = nullptr;
    QToolButton *acNotePrint = nullptr;
    QPushButton *acNoteFinish = nullptr;
    QLabel *bsCounter = nullptr;
    int m_noteEditRow = -1;
    bool m_newNote = false;

    // Time-space page.
    QDoubleSpinBox *sedWayStart = nullptr;
    QDoubleSpinBox *sedWayEnd = nullptr;
    QDoubleSpinBox *sedWay = nullptr;
    QDoubleSpinBox *sedTimeFactor = nullptr;
    QComboBox *pedTSShape = nullptr;
    QComboBox *iedPenStyle = nullptr;
    QSpinBox *sedPenWidth = nullptr;
    QLineEdit *bedText = nullptr;
    QToolButton *bedTextButton = nullptr;
    QLineEdit *bedFontStr = nullptr;
    QToolButton *bedFontStrButton = nullptr;
    QCheckBox *cedTextVisible = nullptr;
    QLabel *lblMeasurement = nullptr;
    QLabel *lblTimeFactor = nullptr;
};
