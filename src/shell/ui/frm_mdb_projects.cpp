/*
 * Shows the projects of a database as a sortable list and reports which one the user picked and by
 * which button. One dialog serves loading and saving; SetMode swaps the button row and the hint.
 * The text lines become records in m_projects, and FillRows builds the rows from these, so a sort
 * reorders the records and rebuilds the rows. The buttons close the dialog with a result code,
 * which the two free functions at the end translate, with the chosen id, into their output
 * parameters.
 */
#include "shell/ui/frm_mdb_projects.h"

#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TKX_MDBProjectInfo TKX_MDBProjectInfo::FromLine(const QString &line)
{
    // Characters one by one: each ";" moves to the next field.
    QStringList fields(4);
    // The index stays within 0 to 3, because the fourth ";" ends the loop before anything more is
    // written. Empty fields count and absent ones stay empty: "7;;;Meier" gives id 7, no name and
    // the author Meier.
    int field = 0;
    for (QChar c : line) {
        if (c == u';') {
            if (++field >= 4)
                break;
            continue;
        }
        fields[field] += c;
    }
    TKX_MDBProjectInfo info;
    bool ok = false;
    // Only the id and the date are trimmed. Name and author keep their blanks, so "7 ; Halle"
    // gives id 7 and the name " Halle".
    const int id = fields[0].trimmed().toInt(&ok);
    info.ProjectId = ok ? id : 0;
    info.Name = fields[1];
    const std::optional<TDateTime> saved = TryStrToDateTime(fields[2].trimmed());
    info.LastSaved = saved ? *saved : Today();
    info.Author = fields[3];
    return info;
}

TfrmMDBProjects::TfrmMDBProjects(QWidget *parent) : QDialog(parent)
{
    BuildForm();
    // SetMode writes to lblInfo and both panels, so it can run only after BuildForm has created
    // them.
    SetMode(mdLoad);
}

TfrmMDBProjects::~TfrmMDBProjects() = default;

void TfrmMDBProjects::BuildForm()
{
    setObjectName(QStringLiteral("frmMDBProjects"));
    setWindowTitle(QStringLiteral("Projekt auswählen"));
    setProperty("helpContext", kHelpContext);
    resize(560, 320);
    auto *layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);

    lvMDBProjects = new QTreeWidget(this);
    lvMDBProjects->setObjectName(QStringLiteral("lvMDBProjects"));
    lvMDBProjects->setRootIsDecorated(false);
    lvMDBProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMDBProjects->setHeaderLabels({QString(), QStringLiteral("Projektbezeichnung"), QStringLiteral("Datum"),
                                    QStringLiteral("Bearbeiter")});
    QHeaderView *header = lvMDBProjects->header();
    // With the last section no longer stretching, only the name column takes up the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 18);
    header->resizeSection(2, 100);
    header->resizeSection(3, 150);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmMDBProjects::SortByColumn);
    connect(lvMDBProjects, &QTreeWidget::itemSelectionChanged, this, &TfrmMDBProjects::SelectionChanged);
    // SelectionChanged enables btnOk exactly while a row is selected, so its state tells whether
    // there is a project to take.
    connect(lvMDBProjects, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOk->isEnabled()) {
            ChooseSelected();
            done(mrOk);
        }
    });
    layout->addWidget(lvMDBProjects, 1);

    const auto button = [this](QWidget *panel, QHBoxLayout *row, const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, panel);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
        // would then press one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    pnlLoad = new QWidget(this);
    pnlLoad->setObjectName(QStringLiteral("pnlLoad"));
    auto *loadRow = new QHBoxLayout(pnlLoad);
    loadRow->setContentsMargins(0, 0, 0, 0);
    loadRow->addStretch(1);
    btnLoadCancel = button(pnlLoad, loadRow, QStringLiteral("btnLoadCancel"), QStringLiteral("Abbrechen"));
    btnOk = button(pnlLoad, loadRow, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
    connect(btnLoadCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        ChooseSelected();
        done(mrOk);
    });
    layout->addWidget(pnlLoad);

    pnlSave = new QWidget(this);
    pnlSave->setObjectName(QStringLiteral("pnlSave"));
    auto *saveRow = new QHBoxLayout(pnlSave);
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->addStretch(1);
    btnSaveCancel = button(pnlSave, saveRow, QStringLiteral("btnSaveCancel"), QStringLiteral("Abbrechen"));
    btnOverwriteProject =
        button(pnlSave, saveRow, QStringLiteral("btnOverwriteProject"), QStringLiteral("Projekt überschreiben"));
    btnAddProject = button(pnlSave, saveRow, QStringLiteral("btnAddProject"), QStringLiteral("Projekt hinzufügen"));
    btnOverwriteFile = button(pnlSave, saveRow, QStringLiteral("btnOverwriteFile"), QStringLiteral("Datei überschreiben"));
    connect(btnSaveCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnOverwriteProject, &QPushButton::clicked, this, [this] {
        ChooseSelected();
        done(mrOverwriteProject);
    });
    connect(btnAddProject, &QPushButton::clicked, this, [this] { done(mrAddProject); });
    connect(btnOverwriteFile, &QPushButton::clicked, this, &TfrmMDBProjects::OverwriteFileClicked);
    layout->addWidget(pnlSave);
    // There are no rows yet, so this starts btnOk and btnOverwriteProject disabled. It has to
    // follow the creation of both, since SelectionChanged writes to them.
    SelectionChanged();
}

void TfrmMDBProjects::SetMode(int mode)
{
    // Any value other than mdSave gets the load layout below, but m_mode keeps the number as
    // passed.
    m_mode = mode;
    if (mode == mdSave) {
        pnlSave->setVisible(true);
        lblInfo->setText(QStringLiteral("Die Microsoft Project Datenbank beinhaltet mehrere Projekte. Bitte wählen Sie das "
                                        "von Ihnen gewünschte Projekt aus, oder fügen Sie ein neues hinzu."));
    } else {
        pnlSave->setVisible(false);
        lblInfo->setText(QStringLiteral("Die Microsoft Project Datenbank beinhaltet mehrere Projekte. Bitte wählen Sie das "
                                        "von Ihnen gewünschte Projekt aus."));
    }
    // isHidden reads the panel's own flag and so works before the dialog is on screen. isVisible
    // would still be false then, even for the panel just switched on, and the load buttons would
    // appear in save mode too.
    pnlLoad->setVisible(pnlSave->isHidden());
}

void TfrmMDBProjects::SetProjects(const QStringList &lines)
{
    // The new list replaces the old one whole. An id chosen earlier survives in m_chosenId, which
    // only ChooseSelected writes.
    m_projects.clear();
    for (const QString &line : lines)
        m_projects.push_back(std::make_unique<TKX_MDBProjectInfo>(TKX_MDBProjectInfo::FromLine(line)));
    FillRows();
}

void TfrmMDBProjects::FillRows()
{
    lvMDBProjects->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const auto &project : m_projects) {
        auto *item = new QTreeWidgetItem(lvMDBProjects, {QString(), project->Name, DateTimeToStr(project->LastSaved),
                                                         project->Author});
        item->setIcon(0, icon);
        // Each row carries its own id, so ChooseSelected needs neither the row number nor the
        // order of m_projects.
        item->setData(0, Qt::UserRole, project->ProjectId);
    }
    // The rebuilt rows start unselected, after a sort as well, so the buttons that need a project
    // are disabled until the user picks again.
    SelectionChanged();
}

void TfrmMDBProjects::SelectionChanged()
{
    const bool selected = !lvMDBProjects->selectedItems().isEmpty();
    btnOk->setEnabled(selected);
    btnOverwriteProject->setEnabled(selected);
}

void TfrmMDBProjects::ChooseSelected()
{
    // With nothing selected m_chosenId keeps its value. Single selection is set in BuildForm, so
    // the first item is also the only one.
    const QList<QTreeWidgetItem *> selected = lvMDBProjects->selectedItems();
    if (!selected.isEmpty())
        m_chosenId = selected.front()->data(0, Qt::UserRole).toInt();
}

void TfrmMDBProjects::OverwriteFileClicked()
{
    const TKX_PromptResult answer = CurrentPrompt().Ask(
        pkWarning,
        QStringLiteral("Es gehen dabei alle Projekte, die in dieser Datei gespeichert sind, verloren.\r\nWollen Sie "
                       "wirklich diese Datei überschreiben?"),
        pbYes | pbNo, prNo);
    // "No" does not lead back to the list: it closes the dialog as cancelled, and MDBOverChoice
    // then reports the id -1.
    done(answer == prYes ? mrOverwriteFile : mrCancel);
}

void TfrmMDBProjects::SortByColumn(int column)
{
    // Stored before the range check, so a click on the icon column is remembered as 0 although the
    // rows stay as they are.
    m_sortColumn = column;
    if (column <= 0 || column > 3)
        return;
    // The date texts are read back as shown, so that entries less than half a day apart count
    // as equal.
    const auto shownDate = [](const TKX_MDBProjectInfo &info) {
        // If the shown text cannot be read back, the stored value is compared instead.
        return TryStrToDateTime(DateTimeToStr(info.LastSaved)).value_or(info.LastSaved);
    };
    // The sort is stable, so equal entries keep their former order: sorting by name and then by
    // author leaves the projects of one author in name order.
    std::stable_sort(m_projects.begin(), m_projects.end(), [&](const auto &a, const auto &b) {
        switch (column) {
        case 1: return QString::localeAwareCompare(a->Name.toLower(), b->Name.toLower()) < 0;
        case 3: return QString::localeAwareCompare(a->Author.toLower(), b->Author.toLower()) < 0;
        default: return std::round(shownDate(*a) - shownDate(*b)) < 0;
        }
    });
    FillRows();
}

void MDBProjectsChoice(QWidget *owner, int &projectId, const QStringList &projects)
{
    if (projects.size() < 2)
        return;
    TfrmMDBProjects dialog(owner);
    dialog.SetMode(TfrmMDBProjects::mdLoad);
    dialog.SetProjects(projects);
    // Esc closes a QDialog with 0, not with mrCancel, so only mrOk is tested and every other
    // result counts as cancelled.
    projectId = dialog.exec() == TfrmMDBProjects::mrOk ? dialog.ChosenProjectId() : -1;
}

void MDBOverChoice(QWidget *owner, int &overType, const QStringList &projects, int &projectId, QString &projectName)
{
    TfrmMDBProjects dialog(owner);
    dialog.SetMode(TfrmMDBProjects::mdSave);
    dialog.SetProjects(projects);
    const int result = dialog.exec();
    // This value stands for the two overwrite results; adding and cancelling replace it below.
    // After "Datei überschreiben" it is 0, because that button does not call ChooseSelected.
    projectId = dialog.ChosenProjectId();
    switch (result) {
    case TfrmMDBProjects::mrOverwriteProject: overType = 1; break;
    case TfrmMDBProjects::mrOverwriteFile: overType = 0; break;
    case TfrmMDBProjects::mrAddProject: {
        overType = 2;
        QInputDialog input(owner);
        input.setWindowTitle(QStringLiteral("Projektname erfassen"));
        input.setLabelText(QStringLiteral("Neuer Projektname"));
        input.setTextValue(QString());
        // Cancelled, the name stays empty: the project is added under the plan's file name.
        projectName = input.exec() == QDialog::Accepted ? input.textValue() : QString();
        projectId = 0;
        break;
    }
    // overType and projectName keep what the caller passed in, so the id -1 is the only sign of a
    // cancelled dialog.
    default: projectId = -1; break;
    }
}
