#pragma once

#include "shell/sige_coordination.h"

#include <QDialog>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_BarDocument;
class TfrmKoordSymbol;

// The coordination assistant of a health-and-safety plan: finds the safety facilities (solution,
// hazard, activity) that two or more trades share, shows them as a tree, lists the trades of the
// chosen activity, lets the user give marked trades a common symbol, and on OK writes the
// symbols into the bars (one undo step). Cancel leaves the plan untouched.
class TfrmKoordAssist : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 28000;
    explicit TfrmKoordAssist(QWidget *parent = nullptr);

    // Binds the assistant to a plan and builds its tables. Without a plan, or when the active
    // layer is neither a working nor a main layer (the user is warned), Plan() is null after.
    void LoadFromPlan(TKX_BarDocument *document);
    TKX_BarDocument *Plan() const { return m_document; }
    TKX_KoordAssistTables &Tables() { return m_tables; }
    const TKX_KoordAssistTables &Tables() const { return m_tables; }

    // Writes the symbols into the plan as one undo step (what OK does before the dialog closes).
    void WriteSymbols();

    // Runs the symbol dialog once it is made (tests answer it; the default shows it modally):
    // true when it was confirmed.
    std::function<bool(TfrmKoordSymbol &)> RunSymbolDialog;
    // Shows the main window's status text while the symbols are written (empty: cleared).
    std::function<void(const QString &)> ShowStatus;

    QTreeWidget *Tree() const { return m_tree; }
    QTableWidget *Grid() const { return m_grid; }
    QComboBox *Filter() const { return m_filter; }
    QCheckBox *WithActivities() const { return m_withActivities; }
    QStackedWidget *Pages() const { return m_pages; }
    QAction *MarkAllAction() const { return m_markAll; }
    QAction *ChooseSymbolAction() const { return m_chooseSymbol; }
    // The trade rows the grid shows (indexes into Tables().Trades()).
    const std::vector<int> &ShownRows() const { return m_shown; }

private:
    void ShowTree();
    void CurrentNodeChanged(QTreeWidgetItem *item);
    void ShowGrid();
    void ChooseSymbol();
    bool AnyMarked() const;

    TKX_KoordAssistTables m_tables;
    TKX_BarDocument *m_document = nullptr;
    std::vector<int> m_shown;
    bool m_loading = false;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_grid = nullptr;
    QComboBox *m_filter = nullptr;
    QCheckBox *m_withActivities = nullptr;
    QStackedWidget *m_pages = nullptr;
    QAction *m_markAll = nullptr;
    QAction *m_chooseSymbol = nullptr;
};
