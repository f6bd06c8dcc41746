#pragma once

#include "foundation/types.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

// One project of a scheduling database, from one line of the exchange component's project list
// ("id;name;last saved;author"; further fields are ignored).
struct TKX_MDBProjectInfo {
    int ProjectId = 0;
    QString Name;
    TDateTime LastSaved = 0;
    QString Author;

    // An empty or unreadable id gives 0; a last-saved date that cannot be read gives today.
    static TKX_MDBProjectInfo FromLine(const QString &line);
};

// "Projekt auswählen": the projects of a database, to load one (mode 0) or to save into one, add
// one or overwrite the whole file (mode 1). The dialog closes with the result of its button:
// 1 "&Ok", 2 "Abbrechen", 4 "Projekt überschreiben", 5 "Datei überschreiben", 6 "Projekt hinzufügen".
class TfrmMDBProjects : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 30500;
    enum Mode { mdLoad = 0, mdSave = 1 };
    enum Result { mrOk = 1, mrCancel = 2, mrOverwriteProject = 4, mrOverwriteFile = 5, mrAddProject = 6 };

    explicit TfrmMDBProjects(QWidget *parent = nullptr);
    ~TfrmMDBProjects() override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void SetProjects(const QStringList &lines);
    const std::vector<std::unique_ptr<TKX_MDBProjectInfo>> &Projects() const { return m_projects; }
    // The project of the row chosen with "&Ok" or "Projekt überschreiben"; 0 before.
    int ChosenProjectId() const { return m_chosenId; }
    // Sorts the rows by a column (0 the icon column, which does not sort), ascending.
    void SortByColumn(int column);
    int SortColumn() const { return m_sortColumn; }

    QTreeWidget *lvMDBProjects = nullptr;
    QLabel *lblInfo = nullptr;
    QWidget *pnlLoad = nullptr;
    QWidget *pnlSave = nullptr;
    QPushButton *btnLoadCancel = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnSaveCancel = nullptr;
    QPushButton *btnOverwriteProject = nullptr;
    QPushButton *btnAddProject = nullptr;
    QPushButton *btnOverwriteFile = nullptr;

private:
    void BuildForm();
    void FillRows();
    void SelectionChanged();
    void ChooseSelected();
    void OverwriteFileClicked();

    std::vector<std::unique_ptr<TKX_MDBProjectInfo>> m_projects;
    int m_chosenId = 0;
    int m_sortColumn = -1;
    int m_mode = mdLoad;
};

// The document window's answers to the exchange component's database events.
// The import's choice: with fewer than two projects the id stays as given; otherwise the dialog
// in load mode: OK gives the chosen id, any other close -1.
void MDBProjectsChoice(QWidget *owner, int &projectId, const QStringList &projects);
// The export's choice on an existing file: the dialog in save mode; "Projekt überschreiben"
// gives kind 1 with the chosen id, "Datei überschreiben" kind 0, "Projekt hinzufügen" kind 2 with
// the name asked for ("Projektname erfassen") and id 0; any other close the id -1.
void MDBOverChoice(QWidget *owner, int &overType, const QStringList &projects, int &projectId, QString &projectName);
