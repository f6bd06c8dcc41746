#pragma once

#include "platform/mem_table.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
class TKX_GroupList;
class TKX_MemTableModel;
class TKX_Style;
class TKX_StyleList;
class TfrmHaupt;
class TfrmPlan;

// The style manager, a tool window of the main window ("Stile"): named bar styles in groups kept
// in the style file of the system data folder (not in the plans). The user edits a style's look
// (colour, fill pattern, milestone or fixed milestone) and up to ten column presets, orders the
// styles of a group, and applies the selected style to the selected bars of the bound plan (one
// undo step). It is bound to the active document window and never to a closed one.
class TfrmStyle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPresetCount = 10;

    // folder: the system data folder of the style file.
    explicit TfrmStyle(const QString &folder, QWidget *parent = nullptr);
    // Saves the current group.
    ~TfrmStyle() override;

    // Binds the window to a document window, or with none unbinds it.
    void SetPlanForm(TfrmPlan *plan);
    TfrmPlan *PlanForm() const { return m_plan; }

    // ---- groups ----
    // "%3.3d neue Gruppe" with the largest leading number of the captions plus 1 (at least 1).
    QString ProposedGroupCaption() const;
    // Adds a group (with a first style) or renames the current one; a caption another group has
    // is refused with the information and false.
    bool AddGroup(const QString &caption);
    bool RenameGroup(const QString &caption);
    // Deletes the current group after the question; the standard group is refused.
    bool DeleteGroup();
    // Saves the current group and loads the one with that caption.
    void SelectGroup(const QString &caption);
    TKX_StyleList *CurrentGroup() const;

    // ---- styles ----
    // Makes a style in the current group and starts renaming it over the title panel.
    void CreateStyle();
    // Renames the current style (the caption column of its row too); a renaming under way over
    // the title panel ends without storing its text.
    void RenameStyle(const QString &caption);
    // "Stil umbenennen": an editor laid over the title panel, filled with the current style's
    // caption, the text after its first blank selected. Leaving it (Enter or the focus going)
    // stores its text as the style's caption.
    void StartRenaming();
    QLineEdit *RenameEditor() const { return m_renameEdit; }
    QLabel *TitlePanel() const { return m_title; }
    void DeleteStyle();
    void MoveStyle(int step);
    // Applies the current style to the bound plan's selected bars, or to the bar of the table's
    // current row when none is selected.
    void ApplyStyle();
    // Writes the rows' order into the styles and the group into the style file.
    void SaveGroup();
    TKX_Style *CurrentStyle() const { return m_style; }
    // Chooses the style's row.
    void SelectStyleRow(int recNo);
    // Sets a preset slot as the user does: a column ("<löschen>" clears the slot) and a value.
    void SetPreset(int slot, const QString &column, const QString &value);

    TKX_MemTable &StyleTable() { return m_table; }
    QTreeView *StyleList() const { return m_view; }
    QComboBox *GroupBox() const { return m_group; }
    QComboBox *ColorBox() const { return m_color; }
    QComboBox *PatternBox() const { return m_pattern; }
    QCheckBox *MilestoneBox() const { return m_milestone; }
    QCheckBox *FixedMilestoneBox() const { return m_fixedMilestone; }
    QComboBox *PresetColumn(int slot) const { return m_presetColumn[size_t(slot)]; }
    QLineEdit *PresetValue(int slot) const { return m_presetValue[size_t(slot)]; }
    QAction *EditAction() const { return m_acEdit; }
    QAction *CreateAction() const { return m_acCreate; }
    QAction *DeleteAction() const { return m_acDelete; }
    QAction *UpAction() const { return m_acUp; }
    QAction *DownAction() const { return m_acDown; }
    QAction *ApplyAction() const { return m_acApply; }
    // Hidden: the current group read again from the style file ("L"), and saved ("S").
    QAction *LoadAction() const { return m_acLoad; }
    QAction *SaveAction() const { return m_acSave; }

    // Puts the main window's edit shortcuts (Cut, Copy, Paste, Delete) back (true) or takes them
    // off (false): off while the focus is in this window, so that its editors get those keys.
    std::function<void(bool on)> EditShortCuts;

protected:
    bool event(QEvent *event) override;

private:
    void TakeEditShortCuts(bool off);
    void LoadGroup();
    void FillGroupBox(const QString &select);
    void AppendRow(const TKX_Style &style, int id);
    void RowChanged();
    void ShowStyle();
    void FillPresetColumns();
    void ColorChosen(int index);
    void MilestoneToggled(bool fixed, bool checked);
    void StyleChanged();
    void UpdateActions();
    void FinishRenaming();

    QString m_folder;
    std::unique_ptr<TKX_GroupList> m_groups;
    QString m_groupCaption;
    TKX_MemTable m_table;
    TKX_MemTableModel *m_model = nullptr;
    TKX_Style *m_style = nullptr;
    QPointer<TfrmPlan> m_plan;
    QMetaObject::Connection m_planGone;
    bool m_busy = false;

    QTreeView *m_view = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_renameEdit = nullptr;
    bool m_renaming = false;
    double m_renameSerial = 0; // of the style being renamed
    QComboBox *m_group = nullptr;
    QComboBox *m_color = nullptr;
    QComboBox *m_pattern = nullptr;
    QCheckBox *m_milestone = nullptr;
    QCheckBox *m_fixedMilestone = nullptr;
    QLabel *m_priority = nullptr;
    QWidget *m_details = nullptr;
    std::array<QComboBox *, kPresetCount> m_presetColumn{};
    std::array<QLineEdit *, kPresetCount> m_presetValue{};
    QAction *m_acEdit = nullptr;
    QAction *m_acCreate = nullptr;
    QAction *m_acDelete = nullptr;
    QAction *m_acUp = nullptr;
    QAction *m_acDown = nullptr;
    QAction *m_acApply = nullptr;
    QAction *m_acLoad = nullptr;
    QAction *m_acSave = nullptr;
    bool m_shortCutsOff = false;
    QMetaObject::Connection m_focusWatch;
};


