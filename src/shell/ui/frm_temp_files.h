#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TKX_TempFileList;
class TKX_TempFileParent;

// The form "Temporäre Dateien wiederherstellen": the groups of undo snapshots an earlier run
// left behind (one per plan, with its profile's icon), the files of the selected group (the
// newest first) and the title, period and profile type of its plan. The user picks one file to
// recover, or deletes a whole group. The form works on the main window's list, which it does not
// own.
class TfrmTempFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTempFiles(QWidget *parent = nullptr);

    // Binds the form to the list and lists its groups.
    void SetTempFileList(TKX_TempFileList *list);

    // The result after "Wiederherstellen": the chosen file's name, its index in its group and
    // the group's index in the list.
    QString ChosenFile;
    int ChosenIndex = -1;
    int ChosenGroup = -1;

    // The size column's text: kilobytes with two decimals and the locale's separators.
    static QString SizeText(qint64 bytes);

    QTreeWidget *Groups() const { return m_groups; }
    QTableWidget *Files() const { return m_files; }
    QPlainTextEdit *ProjectTitle() const { return m_title; }
    QLabel *StartDate() const { return m_start; }
    QLabel *EndDate() const { return m_end; }
    QLabel *ProfileType() const { return m_profileType; }
    QPushButton *RecoverButton() const { return m_recover; }
    QPushButton *DeleteButton() const { return m_delete; }

private:
    void FillGroups();
    void GroupChanged();
    void Recover();
    void DeleteGroup();

    TKX_TempFileList *m_list = nullptr;
    TKX_TempFileParent *m_currentGroup = nullptr;
    QTreeWidget *m_groups = nullptr;
    QTableWidget *m_files = nullptr;
    QPlainTextEdit *m_title = nullptr;
    QLabel *m_start = nullptr;
    QLabel *m_end = nullptr;
    QLabel *m_profileType = nullptr;
    QPushButton *m_recover = nullptr;
    QPushButton *m_delete = nullptr;
};
