#pragma once

#include "platform/mem_table.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeView;
class TKX_FilterFile;
class TKX_MemTableModel;
class TKX_FilterFileList;
class TKX_ProfilDef;
class TKX_ProfilHeaderList;

// The filter editor: makes, copies, renames, deletes and edits the filters of one column profile
// at a time. It works on its own copy of the filter file ("BRENT.FLT" of the system data folder);
// nothing reaches the file before OK, which writes it atomically (a failed write keeps the old
// file, tells the user and leaves the dialog open). The conditions typed into the grid are read
// as data (column, operator, value, connector); an unreadable one is refused with a message and
// stays selected. The filters of the chosen profile and the current filter's conditions are
// in-memory tables shown through the item-model adapter.
class TfrmFilter : public QDialog
{
    Q_OBJECT
public:
    // standardProfile: the file name of the per-user standard profile, chosen first.
    TfrmFilter(const QString &sysDataFolder, const QString &standardProfile, QWidget *parent = nullptr);
    ~TfrmFilter() override;

    // Reads the filter file and the profiles (once) and shows the standard profile's filters.
    void LoadFilters();
    // Chooses the profile by its file name (letter case and folder ignored); false when there is
    // no such profile.
    bool ChooseProfile(const QString &profileFile);
    // The upper-case file name of the chosen profile.
    QString ChosenProfile() const;

    // The commands of the dialog, as its buttons run them.
    void NewFilter();
    void CopyFilter();
    void DeleteFilter();
    void AddCondition();
    void DeleteCondition();
    void MoveCondition(int step);
    // The name field was left: a name another filter of the profile has is refused with a
    // warning; false then.
    bool NameLeft();
    // Writes the grid into the current filter; false (with a message, the row selected) when a
    // condition cannot be read.
    bool StoreConditions();
    // What OK does: the pending edits stored and the filter file written; true when written.
    bool Save();

    TKX_FilterFileList &Filters() const { return *m_filters; }
    TKX_FilterFile *CurrentFilter() const { return m_current; }
    QComboBox *ProfileBox() const { return m_profile; }
    QTreeView *FilterList() const { return m_list; }
    QLabel *TitlePanel() const { return m_title; }
    QLineEdit *NameEdit() const { return m_name; }
    QTableView *Grid() const { return m_grid; }
    QAction *NewAction() const { return m_acNew; }
    QAction *CopyAction() const { return m_acCopy; }
    QAction *DeleteAction() const { return m_acDelete; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteConditionButton() const { return m_delField; }
    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // The main window's "&Filter ...": the dialog for the profile of the active plan (empty: the
    // standard profile); true when OK wrote the filter file.
    static bool Execute(const QString &sysDataFolder, const QString &standardProfile, const QString &planProfile,
                        QWidget *parent = nullptr);

private:
    void ProfileChanged();
    void FillFilterList(TKX_FilterFile *select);
    void FilterRowChanged();
    void ShowConditions(int currentRow);
    void AppendConditionRow(int index, const QString &column, int op, const QString &value, int connector, bool ask);
    void UpdateCommands();
    void CommitGridEdit();
    // The grid's current row (-1 for none) and a value of a condition row.
    int CurrentConditionRow() const;
    QVariant ConditionValue(int row, const char *field) const;
    void NameTyped(const QString &text);
    int FilterIndex(const TKX_FilterFile *filter) const;

    QString m_sysData;
    QString m_standardProfile;
    std::unique_ptr<TKX_FilterFileList> m_filters;
    std::unique_ptr<TKX_ProfilHeaderList> m_headers;
    std::unique_ptr<TKX_ProfilDef> m_profileDef;
    TKX_FilterFile *m_current = nullptr;
    QStringList m_columns; // display names of the chosen profile's columns
    bool m_silenced = false;
    bool m_loaded = false;
    TKX_MemTable m_filterTable;
    TKX_MemTable m_conditionTable;
    TKX_MemTableModel *m_filterModel = nullptr;
    TKX_MemTableModel *m_conditionModel = nullptr;

    QComboBox *m_profile = nullptr;
    QTreeView *m_list = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_name = nullptr;
    QTableView *m_grid = nullptr;
    QAction *m_acNew = nullptr;
    QAction *m_acCopy = nullptr;
    QAction *m_acDelete = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delField = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
