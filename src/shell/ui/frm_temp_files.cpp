/*
 * Lets the user choose one leftover snapshot file for recovery or delete a whole group of them.
 * SetTempFileList stores a list the dialog does not own, and FillGroups turns its groups into tree
 * rows. Selecting a row leads to GroupChanged, which finds the group through the index kept in the
 * row and fills the file table and the project fields. Recover only copies the selection into the
 * Chosen members and accepts, so loading the file is left to the caller. DeleteGroup changes the
 * list itself, and the tree is rebuilt afterwards because the stored indices fit only the list
 * they were taken from.
 */
#include "shell/ui/frm_temp_files.h"
#include "shell/ui/help_viewer.h"

#include "document/planfile/temp_file_headers.h"
#include "document/profiles/profil_types.h"
#include "foundation/date_format.h"
#include "foundation/help_system.h"
#include "foundation/number_format.h"
#include "foundation/temp_files.h"
#include "shell/ui/dialog_parts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The group's index in the list, kept with its row.
constexpr int kIndexRole = Qt::UserRole;

// The label starts without text; GroupChanged sets or clears it with each group. The name is read
// as Latin-1, so it must stay plain ASCII or Latin-1.
QLabel *ValueLabel(const char *name, QWidget *owner)
{
    auto *label = new QLabel(owner);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TfrmTempFiles::TfrmTempFiles(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTempFiles"));
    setWindowTitle(QStringLiteral("Temporäre Dateien wiederherstellen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(
        QStringLiteral("Temporäre Korvina Dateien wurden in Ihrem Temp-Verzeichnis gefunden"),
        QStringLiteral(
            "Die Temp-Dateien sind möglicherweise nach einem Programmabsturz übrig geblieben. Sie können die "
            "Plandatei wiederherstellen. Wählen sie möglichst die Datei mit der höchsten Endziffer."),
        this));

    m_groups = new QTreeWidget(this);
    m_groups->setObjectName(QStringLiteral("dbtlTempFiles"));
    m_groups->setHeaderHidden(true);
    m_groups->setRootIsDecorated(false);
    m_groups->setIconSize(QSize(16, 16));

    m_files = new QTableWidget(0, 3, this);
    m_files->setObjectName(QStringLiteral("dbgTempFiles"));
    m_files->setHorizontalHeaderLabels(
        {QStringLiteral("Dateiname"), QStringLiteral("Dateigröße"), QStringLiteral("Datei Datum")});
    m_files->verticalHeader()->hide();
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    // Recover takes the file name back from the cell text, so the cells must not be editable.
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name takes what the other two columns leave.
    m_files->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_files->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_files->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    m_title = new QPlainTextEdit(this);
    m_title->setObjectName(QStringLiteral("memProjTitle"));
    m_title->setReadOnly(true);
    m_title->setMaximumHeight(60);
    auto *titleLabel = new QLabel(QStringLiteral("&Projekttitel"), this);
    titleLabel->setBuddy(m_title);
    m_start = ValueLabel("lblDatumStart", this);
    m_end = ValueLabel("lblDatumEnde", this);
    m_profileType = ValueLabel("lblProfilTyp", this);

    auto *project = new QGridLayout;
    project->addWidget(titleLabel, 0, 0, 1, 2);
    project->addWidget(m_title, 1, 0, 1, 2);
    project->addWidget(new QLabel(QStringLiteral("Projekt Startdatum"), this), 2, 0);
    project->addWidget(m_start, 2, 1);
    project->addWidget(new QLabel(QStringLiteral("Projekt Endedatum"), this), 3, 0);
    project->addWidget(m_end, 3, 1);
    project->addWidget(new QLabel(QStringLiteral("Profil Typ"), this), 4, 0);
    project->addWidget(m_profileType, 4, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_files, 1);
    rightLayout->addLayout(project);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_groups);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    m_recover = new QPushButton(QStringLiteral("&Wiederherstellen"), this);
    m_recover->setObjectName(QStringLiteral("bbtLoadUndo"));
    // Enter triggers recovery, not the deletion.
    m_recover->setDefault(true);
    m_delete = new QPushButton(QStringLiteral("&Löschen"), this);
    m_delete->setObjectName(QStringLiteral("bbtDeleteUndo"));
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(m_recover);
    buttons->addWidget(m_delete);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_groups, &QTreeWidget::currentItemChanged, this, &TfrmTempFiles::GroupChanged);
    connect(m_recover, &QPushButton::clicked, this, &TfrmTempFiles::Recover);
    connect(m_delete, &QPushButton::clicked, this, &TfrmTempFiles::DeleteGroup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    resize(640, 420);
    // No list is bound yet, so this call leaves the tree empty and both action buttons disabled
    // until SetTempFileList supplies groups.
    FillGroups();
}

// Divides as double so that the fraction survives: 1280 bytes give 1280 / 1024 = 1.25, where
// integer division would give 1.
QString TfrmTempFiles::SizeText(qint64 bytes)
{
    return FloatToStrNumber(double(bytes) / 1024.0, 2) + QStringLiteral(" kByte");
}

// Only the pointer is kept, so the list must stay alive while the dialog uses it. Null is
// accepted: the tree and the details become empty and the buttons are disabled.
void TfrmTempFiles::SetTempFileList(TKX_TempFileList *list)
{
    m_list = list;
    FillGroups();
}

// Rebuilds the tree from the list, selects the first row and refreshes the details. It must run
// after each change of the list, since both the row indices and m_currentGroup refer to the list's
// present contents.
void TfrmTempFiles::FillGroups()
{
    {
        // Clearing and filling would otherwise emit currentItemChanged and run GroupChanged on a
        // half-built tree. The inner block ends the silence before the first row is selected.
        const QSignalBlocker quiet(m_groups);
        m_groups->clear();
        for (int i = 0; m_list && i < m_list->Count(); ++i) {
            const TKX_TempFileParent *group = m_list->GetParent(i);
            auto *item = new QTreeWidgetItem(m_groups, {group->BaseName()});
            // The sort below moves the rows, so a row's position is not the group's index. With
            // "B" at index 0 and "A" at index 1, the top row is "A" and still carries 1.
            item->setData(0, kIndexRole, i);
            if (!group->Icon.isNull())
                item->setIcon(0, QPixmap::fromImage(group->Icon));
        }
        m_groups->sortItems(0, Qt::AscendingOrder);
    }
    const bool any = m_groups->topLevelItemCount() > 0;
    m_recover->setEnabled(any);
    m_delete->setEnabled(any);
    // In an empty tree topLevelItem(0) is null, which leaves no current item.
    m_groups->setCurrentItem(m_groups->topLevelItem(0));
    // An empty tree may give no selection signal, and the details would then keep showing the
    // former group. After a signal this second run just fills in the same values again.
    GroupChanged();
}

// Turns the current tree row into m_currentGroup and shows that group's files and plan data. All
// fields are emptied before the early return, so nothing of the previous group remains when there
// is no row or no list.
void TfrmTempFiles::GroupChanged()
{
    const QTreeWidgetItem *row = m_groups->currentItem();
    m_currentGroup = row && m_list ? m_list->GetParent(row->data(0, kIndexRole).toInt()) : nullptr;
    m_files->setRowCount(0);
    m_title->clear();
    m_start->clear();
    m_end->clear();
    m_profileType->clear();
    if (!m_currentGroup)
        return;
    // The newest snapshot first: it holds the latest state of the plan.
    const int count = m_currentGroup->Count();
    m_files->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        // Reverses the group's order, which runs from oldest to newest: with three files, rows 0,
        // 1 and 2 show the indices 2, 1 and 0.
        const int index = count - 1 - row;
        const TKX_TempFileItem *file = m_currentGroup->GetItem(index);
        auto *name = new QTableWidgetItem(file->FileName);
        // The index within the group is stored in the name cell, so Recover need not undo the
        // reversal.
        name->setData(kIndexRole, index);
        m_files->setItem(row, 0, name);
        auto *size = new QTableWidgetItem(SizeText(file->Size));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_files->setItem(row, 1, size);
        m_files->setItem(row, 2, new QTableWidgetItem(DateTimeToStr(file->Date)));
    }
    // Preselects the newest file, so Recover works without a click in the table. In a group
    // without files there is no such cell and Recover finds nothing to choose.
    m_files->setCurrentCell(0, 0);
    // The project fields stay empty when the group has no plan headers or they have not been read;
    // the files can still be recovered.
    if (const TKX_TempFilePlanHeaders *headers = TKX_TempFilePlanHeaders::Of(*m_currentGroup);
        headers && headers->HeaderRead) {
        m_title->setPlainText(headers->PlanHeader.Title());
        m_start->setText(DateToStr(headers->PlanHeader.StartDate()));
        m_end->setText(DateToStr(headers->PlanHeader.EndDate()));
        m_profileType->setText(GetProfilTypeCaption(headers->ProfilHeader.ProfilType()));
    }
}

// Passes the choice to the caller through the Chosen members, which are set before accept() so
// that they are ready when the dialog ends.
void TfrmTempFiles::Recover()
{
    const QTreeWidgetItem *group = m_groups->currentItem();
    // The name and the index are held by column 0 only, whichever cell of the row is current.
    // Without a current row the item is null and the dialog stays open.
    const QTableWidgetItem *file = m_files->item(m_files->currentRow(), 0);
    if (!group || !file)
        return;
    ChosenFile = file->text();
    ChosenIndex = file->data(kIndexRole).toInt();
    ChosenGroup = group->data(0, kIndexRole).toInt();
    accept();
}

// Deletes the files of the whole selected group, not just the selected file, and does so without
// asking first.
void TfrmTempFiles::DeleteGroup()
{
    if (!m_currentGroup || !m_list)
        return;
    // Override cursors are stacked, so this call needs its matching restore below; a return in
    // between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_currentGroup->DeleteFiles();
    // Dropped before the rescan, so no pointer to a group of the old contents is kept; FillGroups
    // sets it again from the new rows.
    m_currentGroup = nullptr;
    // What could not be deleted is listed again.
    m_list->Rescan();
    FillGroups();
    QApplication::restoreOverrideCursor();
    // With no group left there is nothing to recover, so the dialog closes as if cancelled.
    if (m_list->Count() == 0)
        reject();
}
