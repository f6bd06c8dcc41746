#include "shell/ui/frm_filter_edit.h"

#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_header.h"
#include "document/styles/filter_condition_check.h"
#include "document/styles/filter_field.h"
#include "document/styles/filter_file.h"
#include "document/styles/filter_file_list.h"
#include "document/styles/side_file.h"
#include "foundation/prompt.h"
#include "shell/ui/dialog_parts.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

enum FilterColumn { fcColumn = 0, fcCondition = 1, fcValue = 2, fcConnector = 3, fcAsk = 4 };
constexpr int kConditionIndexRole = Qt::UserRole + 1;

QComboBox *FilterPickList(const QStringList &entries, const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(entries);
    box->setMaxVisibleItems(std::max(1, int(entries.size())));
    box->setCurrentIndex(int(entries.indexOf(current)));
    return box;
}

QString FilterComboText(QTableWidget &grid, int row, int column)
{
    auto *box = qobject_cast<QComboBox *>(grid.cellWidget(row, column));
    return box ? box->currentText() : QString();
}

QString FileNameOnly(const QString &path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    return name.section(u'/', -1);
}

} // namespace

TfrmFilter::TfrmFilter(const QString &sysDataFolder, const QString &standardProfile, QWidget *parent)
    : QDialog(parent), m_sysData(sysDataFolder), m_standardProfile(standardProfile),
      m_filters(std::make_unique<TKX_FilterFileList>()), m_headers(std::make_unique<TKX_ProfilHeaderList>()),
      m_profileDef(std::make_unique<TKX_ProfilDef>())
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    resize(720, 420);
    m_filters->Path = SideFilePath(m_sysData, QString::fromLatin1(kFilterFileName));
    m_headers->SetFolder(m_sysData);

    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    m_acNew = toolbar->addAction(QStringLiteral("&Neu"));
    m_acNew->setObjectName(QStringLiteral("acNew"));
    m_acCopy = toolbar->addAction(QStringLiteral("&Kopieren"));
    m_acCopy->setObjectName(QStringLiteral("acCopy"));
    m_acDelete = toolbar->addAction(QStringLiteral("&Löschen"));
    m_acDelete->setObjectName(QStringLiteral("acDelete"));
    layout->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_profile = new QComboBox(this);
    m_profile->setObjectName(QStringLiteral("iedProfile"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dbtlFilter"));
    left->addWidget(m_profile);
    left->addWidget(m_list, 1);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tpnlFilters"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    right->addWidget(m_title);
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Filter&bezeichnung"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("dbeFilterName"));
    m_name->setMaxLength(60);
    m_name->setEnabled(false);
    nameLabel->setBuddy(m_name);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    right->addLayout(nameRow);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("dbgFilterField"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Feldname"), QStringLiteral("Bedingung "), QStringLiteral("Wert"),
                                       QStringLiteral("und/oder"), QString()});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnWidth(fcColumn, 150);
    m_grid->setColumnWidth(fcCondition, 140);
    m_grid->setColumnWidth(fcConnector, 70);
    m_grid->setColumnWidth(fcAsk, 75);
    m_grid->horizontalHeader()->setSectionResizeMode(fcValue, QHeaderView::Stretch);
    right->addWidget(m_grid, 1);
    auto *fieldButtons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Hinzu"), this);
    m_add->setObjectName(QStringLiteral("bbtAddFields"));
    m_delField = new QPushButton(QStringLiteral("Löschen"), this);
    m_delField->setObjectName(QStringLiteral("bbtDelFields"));
    m_up = new QPushButton(QStringLiteral("Auf"), this);
    m_up->setObjectName(QStringLiteral("bbtFieldUp"));
    m_down = new QPushButton(QStringLiteral("Ab"), this);
    m_down->setObjectName(QStringLiteral("bbtFieldDown"));
    for (QPushButton *button : {m_add, m_delField, m_up, m_down})
        fieldButtons->addWidget(button);
    fieldButtons->addStretch(1);
    right->addLayout(fieldButtons);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);
    AddOkCancelButtons(layout, this, m_ok, m_cancel);

    connect(m_acNew, &QAction::triggered, this, &TfrmFilter::NewFilter);
    connect(m_acCopy, &QAction::triggered, this, &TfrmFilter::CopyFilter);
    connect(m_acDelete, &QAction::triggered, this, &TfrmFilter::DeleteFilter);
    connect(m_add, &QPushButton::clicked, this, &TfrmFilter::AddCondition);
    connect(m_delField, &QPushButton::clicked, this, &TfrmFilter::DeleteCondition);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCondition(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCondition(1); });
    connect(m_profile, &QComboBox::currentIndexChanged, this, [this] { ProfileChanged(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { FilterRowChanged(); });
    connect(m_name, &QLineEdit::textEdited, this, &TfrmFilter::NameTyped);
    connect(m_name, &QLineEdit::editingFinished, this, [this] { NameLeft(); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::itemChanged, this, [](QTableWidgetItem *item) {
        if (item->column() == fcAsk)
            item->setText(item->checkState() == Qt::Checked ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
    });
    UpdateCommands();
}

TfrmFilter::~TfrmFilter() = default;

void TfrmFilter::LoadFilters()
{
    m_silenced = true;
    if (!m_loaded) {
        m_loaded = true;
        m_profile->clear();
        m_headers->SetActiveFile(FileNameOnly(m_standardProfile));
        m_headers->ScanFolder();
        for (int i = 0; i < m_headers->Count(); ++i) {
            const TKX_ProfilHeader &header = *m_headers->GetHeader(i);
            const QImage icon = header.Icon();
            m_profile->addItem(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), header.ProfilName(),
                               FileNameOnly(header.FileName()).toUpper());
        }
        m_filters->Clear();
        m_filters->LoadFromFile();
    }
    m_silenced = false;
    int chosen = m_profile->findData(FileNameOnly(m_standardProfile).toUpper());
    m_profile->setCurrentIndex(-1);
    m_profile->setCurrentIndex(chosen >= 0 ? chosen : (m_profile->count() > 0 ? 0 : -1));
}

bool TfrmFilter::ChooseProfile(const QString &profileFile)
{
    const int index = m_profile->findData(FileNameOnly(profileFile).toUpper());
    if (index < 0)
        return false;
    m_profile->setCurrentIndex(index);
    return true;
}

QString TfrmFilter::ChosenProfile() const
{
    return m_profile->currentData().toString();
}

int TfrmFilter::FilterIndex(const TKX_FilterFile *filter) const
{
    for (int i = 0; i < m_filters->Count(); ++i)
        if (m_filters->GetItem(i) == filter)
            return i;
    return -1;
}

void TfrmFilter::ProfileChanged()
{
    if (m_silenced)
        return;
    StoreConditions();
    m_profileDef = std::make_unique<TKX_ProfilDef>();
    m_columns.clear();
    const QString file = ChosenProfile();
    if (!file.isEmpty()) {
        m_profileDef->SetFolder(m_sysData);
        m_profileDef->SetFileName(file);
        m_profileDef->LoadFromFile();
        for (int i = 0; i < m_profileDef->Count(); ++i)
            m_columns << m_profileDef->GetField(i)->Name();
    }
    m_current = nullptr;
    FillFilterList(nullptr);
}

void TfrmFilter::FillFilterList(TKX_FilterFile *select)
{
    m_silenced = true;
    m_list->clear();
    int selectRow = -1;
    const QString profile = ChosenProfile();
    for (int i = 0; i < m_filters->Count(); ++i) {
        TKX_FilterFile *filter = m_filters->GetItem(i);
        if (FileNameOnly(filter->ProfileFile).compare(profile, Qt::CaseInsensitive) != 0)
            continue;
        auto *item = new QListWidgetItem(filter->Name, m_list);
        item->setData(Qt::UserRole, i);
        if (filter == select)
            selectRow = m_list->count() - 1;
    }
    m_silenced = false;
    m_list->setCurrentRow(-1);
    m_list->setCurrentRow(selectRow >= 0 ? selectRow : (m_list->count() > 0 ? 0 : -1));
    if (m_list->count() == 0)
        FilterRowChanged();
}

void TfrmFilter::FilterRowChanged()
{
    if (m_silenced)
        return;
    StoreConditions();
    QListWidgetItem *item = m_list->currentItem();
    m_current = item ? m_filters->GetItem(item->data(Qt::UserRole).toInt()) : nullptr;
    m_title->setText(m_current ? m_current->Name : QString());
    m_name->setText(m_current ? m_current->Name : QString());
    ShowConditions(0);
    UpdateCommands();
}

void TfrmFilter::UpdateCommands()
{
    const bool rows = m_list->count() > 0;
    m_name->setEnabled(rows);
    for (QAction *action : {m_acCopy, m_acDelete})
        action->setEnabled(rows);
    for (QPushButton *button : {m_add, m_delField, m_up, m_down})
        button->setEnabled(rows);
}

void TfrmFilter::AppendConditionRow(int index, const QString &column, int op, const QString &value, int connector,
                                    bool ask)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    QStringList columns = m_columns;
    if (!column.isEmpty() && !columns.contains(column))
        columns.prepend(column); // a column the profile lost is shown, and refused when stored
    auto *columnBox = FilterPickList(columns, column, m_grid);
    m_grid->setCellWidget(row, fcColumn, columnBox);
    m_grid->setCellWidget(row, fcCondition,
                          FilterPickList(FilterOperatorCaptions(), FilterOperatorCaptions().value(op), m_grid));
    auto *valueItem = new QTableWidgetItem(value);
    valueItem->setData(kConditionIndexRole, index);
    m_grid->setItem(row, fcValue, valueItem);
    m_grid->setCellWidget(row, fcConnector,
                          FilterPickList(FilterConnectorCaptions(), FilterConnectorCaptions().value(connector), m_grid));
    auto *askItem = new QTableWidgetItem(ask ? QStringLiteral("Wahr") : QStringLiteral("Falsch"));
    askItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    askItem->setCheckState(ask ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, fcAsk, askItem);
}

void TfrmFilter::ShowConditions(int currentRow)
{
    m_grid->setRowCount(0);
    if (!m_current)
        return;
    // In the order of their positions.
    std::vector<int> order;
    for (int i = 0; i < m_current->Count(); ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_current->GetField(a)->Position < m_current->GetField(b)->Position;
    });
    for (int i : order) {
        TKX_FilterField &field = *m_current->GetField(i);
        if (field.UndOder < 0)
            field.UndOder = fcAnd;
        AppendConditionRow(i, field.Spalte, field.Bedingung, field.Value, field.UndOder, field.VarField);
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(std::clamp(currentRow, 0, m_grid->rowCount() - 1), fcValue);
}

bool TfrmFilter::StoreConditions()
{
    if (!m_current)
        return true;
    const auto typeOf = [this](const QString &column) -> std::optional<int> {
        for (int i = 0; i < m_profileDef->Count(); ++i)
            if (m_profileDef->GetField(i)->Name() == column)
                return m_profileDef->GetField(i)->DataType();
        return std::nullopt;
    };
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        TKX_FilterConditionText text;
        text.Column = FilterComboText(*m_grid, row, fcColumn);
        text.Condition = FilterComboText(*m_grid, row, fcCondition);
        text.Value = m_grid->item(row, fcValue)->text();
        text.Connector = FilterComboText(*m_grid, row, fcConnector);
        text.Ask = m_grid->item(row, fcAsk)->checkState() == Qt::Checked;
        // The column is picked from the profile's list (or kept from the file, where a column the profile
        // has lost must not block the other filters): only the known columns' values are checked.
        const TKX_FilterConditionCheck check = CheckFilterCondition(text, typeOf, false);
        if (!check.Ok) {
            m_grid->setCurrentCell(row, fcValue);
            CurrentPrompt().Tell(pkWarning, check.Message);
            return false;
        }
        TKX_FilterField *field = m_current->GetField(m_grid->item(row, fcValue)->data(kConditionIndexRole).toInt());
        if (!field)
            continue;
        field->Spalte = text.Column;
        field->Bedingung = check.Operator;
        field->Value = text.Value;
        field->UndOder = check.Connector;
        field->VarField = text.Ask;
        field->Position = row;
    }
    return true;
}

void TfrmFilter::NewFilter()
{
    if (!StoreConditions())
        return;
    const QString name = QStringLiteral("Neuer Filter %1").arg(m_list->count() + 1);
    const int index = m_filters->AddFilter(name, ChosenProfile());
    m_current = m_filters->GetItem(index);
    FillFilterList(m_current);
    m_name->setEnabled(true);
    m_name->setFocus();
}

void TfrmFilter::CopyFilter()
{
    if (!m_current || !StoreConditions())
        return;
    TKX_FilterFile *source = m_current;
    const int index = m_filters->AddFilter(QString(), ChosenProfile());
    TKX_FilterFile *copy = m_filters->GetItem(index);
    copy->Assign(*source);
    m_current = copy;
    FillFilterList(copy);
    m_name->setFocus();
}

void TfrmFilter::DeleteFilter()
{
    if (!m_current || !StoreConditions())
        return;
    if (CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Wollen Sie den Filter <%1> wirklich löschen?").arg(m_current->Name),
                            pbYes | pbNo, prNo) != prYes)
        return;
    m_filters->RemoveFilter(FilterIndex(m_current));
    m_current = nullptr;
    FillFilterList(nullptr);
}

void TfrmFilter::AddCondition()
{
    if (!m_current || !StoreConditions())
        return;
    const int position = m_current->Count();
    m_current->AddField(QString(), position, false, fcAnd, QString(), foEqual);
    ShowConditions(position);
    m_grid->setFocus();
}

void TfrmFilter::DeleteCondition()
{
    const int row = m_grid->currentRow();
    if (!m_current || row < 0 || m_current->Count() == 0)
        return;
    const int index = m_grid->item(row, fcValue)->data(kConditionIndexRole).toInt();
    // The other rows' edits are kept; the deleted row is not read.
    m_grid->removeRow(row);
    if (!StoreConditions()) {
        ShowConditions(row);
        return;
    }
    m_current->DeleteField(index);
    ShowConditions(row);
}

void TfrmFilter::MoveCondition(int step)
{
    const int row = m_grid->currentRow();
    const int target = row + step;
    if (!m_current || row < 0 || target < 0 || target >= m_grid->rowCount())
        return;
    if (!StoreConditions())
        return;
    TKX_FilterField *a = m_current->GetField(m_grid->item(row, fcValue)->data(kConditionIndexRole).toInt());
    TKX_FilterField *b = m_current->GetField(m_grid->item(target, fcValue)->data(kConditionIndexRole).toInt());
    if (!a || !b)
        return;
    std::swap(a->Position, b->Position);
    ShowConditions(target);
}

void TfrmFilter::NameTyped(const QString &text)
{
    if (!m_current)
        return;
    m_current->Name = text;
    m_title->setText(text);
    if (QListWidgetItem *item = m_list->currentItem())
        item->setText(text);
}

bool TfrmFilter::NameLeft()
{
    if (!m_current || !m_filters->NameExists(*m_current))
        return true;
    CurrentPrompt().Tell(pkWarning, QStringLiteral("Filtername existiert bereits! Bitte geben Sie einen anderen \r\n"
                                                   "Namen für den Filter ein."));
    m_name->setFocus();
    return false;
}

bool TfrmFilter::Save()
{
    if (!StoreConditions() || !NameLeft())
        return false;
    return m_filters->SaveToFile();
}

bool TfrmFilter::Execute(const QString &sysDataFolder, const QString &standardProfile, const QString &planProfile,
                         QWidget *parent)
{
    TfrmFilter dialog(sysDataFolder, standardProfile, parent);
    dialog.LoadFilters();
    if (!planProfile.isEmpty())
        dialog.ChooseProfile(planProfile);
    return dialog.exec() == QDialog::Accepted;
}
