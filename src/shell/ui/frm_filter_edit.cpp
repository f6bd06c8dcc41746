/*
 * Edits the filters of a profile and their conditions in memory and writes them to the filter file
 * on Ok. Choosing a profile loads its columns and lists its filters; choosing a filter makes it
 * m_current and copies its conditions into a table that the grid edits. StoreConditions checks
 * this table and writes it back into m_current, so it has to run before m_current, the profile or
 * the conditions themselves change. Both tables carry an Index that leads from a row back to its
 * object. m_silenced keeps the signals of a refill from being taken for choices of the user.
 */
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
#include "shell/ui/memory_table_model.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// The numbers are the grid's column positions and must match the order in which the constructor
// passes the columns to the condition model.
enum FilterColumn { fcColumn = 0, fcCondition = 1, fcValue = 2, fcConnector = 3, fcAsk = 4 };

// The filters of the chosen profile: Index is the filter's position in the filter list.
std::vector<TKX_FieldDef> FilterRowFields()
{
    // The 60 characters of Name equal the limit of the name field, so a typed name fits into its
    // row.
    return {{QStringLiteral("ID"), TKX_FieldType::AutoInc},
            {QStringLiteral("ParentID"), TKX_FieldType::Integer},
            {QStringLiteral("Index"), TKX_FieldType::Integer},
            {QStringLiteral("Name"), TKX_FieldType::String, 60},
            {QStringLiteral("Profil"), TKX_FieldType::String, 60}};
}

// The conditions of the current filter in the order of their positions: Index is the
// condition's position in its filter. Column and value are not cut to a size, so that a
// condition read from the file goes back to it whole.
std::vector<TKX_FieldDef> FilterConditionFields()
{
    return {{QStringLiteral("ID"), TKX_FieldType::AutoInc},
            {QStringLiteral("Index"), TKX_FieldType::Integer},
            {QStringLiteral("IndexPF"), TKX_FieldType::String},
            {QStringLiteral("Position"), TKX_FieldType::Integer},
            {QStringLiteral("Bedingung"), TKX_FieldType::String, 20},
            {QStringLiteral("Value"), TKX_FieldType::String},
            {QStringLiteral("AndOr"), TKX_FieldType::String, 10},
            {QStringLiteral("VarField"), TKX_FieldType::Boolean}};
}

// Takes both kinds of slash: "C:\Data\abc" and "Data/abc" both give "abc", and a name without a
// folder comes back unchanged. Profiles are compared by this part, so the folder they were stored
// with doesn't matter.
QString FileNameOnly(const QString &path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    return name.section(u'/', -1);
}

} // namespace

// Builds the widgets and the empty tables but reads no filters; LoadFilters has to be called
// before the dialog is of use.
TfrmFilter::TfrmFilter(const QString &sysDataFolder, const QString &standardProfile, QWidget *parent)
    : QDialog(parent), m_sysData(sysDataFolder), m_standardProfile(standardProfile),
      m_filters(std::make_unique<TKX_FilterFileList>()), m_headers(std::make_unique<TKX_ProfilHeaderList>()),
      m_profileDef(std::make_unique<TKX_ProfilDef>()), m_filterTable(FilterRowFields()),
      m_conditionTable(FilterConditionFields())
{
    m_filterTable.Open();
    // The table is ordered by Position, so the row number in the grid and the place of a condition
    // in its filter go together.
    m_conditionTable.SetIndexFields({QStringLiteral("Position")});
    m_conditionTable.Open();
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
    m_filterModel = new TKX_MemTableModel(this);
    m_filterModel->SetColumns({{QStringLiteral("Name"), QStringLiteral("Filter")}});
    m_filterModel->SetTable(&m_filterTable);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("dbtlFilter"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_filterModel);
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
    using Kind = TKX_MemTableModel::ColumnKind;
    // The pick list is fetched through a function each time, so it follows m_columns when another
    // profile is chosen, without the columns being set up again.
    TKX_MemTableModel::Column column{QStringLiteral("IndexPF"), QStringLiteral("Feldname"), Kind::Text, true};
    // A column the profile has lost is offered too (and refused when stored).
    column.PickList = [this](int) { return m_columns; };
    TKX_MemTableModel::Column condition{QStringLiteral("Bedingung"), QStringLiteral("Bedingung "), Kind::Text, true};
    condition.PickList = [](int) { return FilterOperatorCaptions(); };
    TKX_MemTableModel::Column connector{QStringLiteral("AndOr"), QStringLiteral("und/oder"), Kind::Text, true};
    connector.PickList = [](int) { return FilterConnectorCaptions(); };
    // The column has no caption; its cells say Wahr or Falsch themselves.
    TKX_MemTableModel::Column ask{QStringLiteral("VarField"), QString(), Kind::Check, true};
    ask.Text = [](int, const QVariant &value) { return value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch"); };
    m_conditionModel = new TKX_MemTableModel(this);
    m_conditionModel->SetColumns(
        {column, condition, {QStringLiteral("Value"), QStringLiteral("Wert"), Kind::Text, true}, connector, ask});
    m_conditionModel->SetTable(&m_conditionTable);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dbgFilterField"));
    m_grid->setModel(m_conditionModel);
    m_grid->setItemDelegate(new TKX_MemTableDelegate(*m_conditionModel, m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnWidth(fcColumn, 120);
    m_grid->setColumnWidth(fcCondition, 110);
    m_grid->setColumnWidth(fcConnector, 70);
    m_grid->setColumnWidth(fcAsk, 70);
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
    // The selection model is created by setModel, so this connection has to come after the list
    // got its model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FilterRowChanged(); });
    // textEdited is sent for typing alone. The setText in FilterRowChanged doesn't raise it, so
    // showing a filter doesn't write its name back.
    connect(m_name, &QLineEdit::textEdited, this, &TfrmFilter::NameTyped);
    connect(m_name, &QLineEdit::editingFinished, this, [this] { NameLeft(); });
    // When Save returns false the dialog stays open, so that the user can correct the entry.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    // Cancelling needs no undoing: the changes are in this dialog's own lists, and the file is
    // written by Save alone.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateCommands();
}

TfrmFilter::~TfrmFilter() = default;

// The folder and the filter file are read on the first call; a later call just goes back to the
// standard profile and keeps the edits made so far.
void TfrmFilter::LoadFilters()
{
    // Filling the combo box changes its current index by itself, which would start ProfileChanged
    // before the filters are loaded.
    m_silenced = true;
    if (!m_loaded) {
        m_loaded = true;
        m_profile->clear();
        m_headers->SetActiveFile(FileNameOnly(m_standardProfile));
        m_headers->ScanFolder();
        for (int i = 0; i < m_headers->Count(); ++i) {
            const TKX_ProfilHeader &header = *m_headers->GetHeader(i);
            const QImage icon = header.Icon();
            // Each entry carries its file name in upper case as data, and lookups raise theirs
            // too, because findData would otherwise miss a name that differs in case.
            m_profile->addItem(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), header.ProfilName(),
                               FileNameOnly(header.FileName()).toUpper());
        }
        m_filters->Clear();
        m_filters->LoadFromFile();
    }
    m_silenced = false;
    int chosen = m_profile->findData(FileNameOnly(m_standardProfile).toUpper());
    // The first added entry has already become current while signals were ignored. Going to -1
    // first makes the next call a real change; without it, choosing entry 0 would raise no signal
    // and the filter list would stay empty.
    m_profile->setCurrentIndex(-1);
    // An unknown standard profile falls back to the first entry, and -1 remains when there are no
    // profiles.
    m_profile->setCurrentIndex(chosen >= 0 ? chosen : (m_profile->count() > 0 ? 0 : -1));
}

// An unknown profile leaves the present choice as it is. If the profile is already chosen, no
// signal comes and nothing is refilled.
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

// Looks for the object itself and not for its name, since two filters can bear the same name while
// one is being typed. Gives -1 if the filter is not in the list.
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
    // This must come before the profile is replaced: the values are checked against the column
    // types of the profile they were entered for.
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
    // With no current filter the row change that follows has nothing to store, so the old filter's
    // rows are not checked against the new profile's types.
    m_current = nullptr;
    FillFilterList(nullptr);
}

// Lists the filters of the chosen profile and makes one current: the given one, or the first if it
// is null or belongs to another profile.
void TfrmFilter::FillFilterList(TKX_FilterFile *select)
{
    m_silenced = true;
    m_filterTable.EmptyTable();
    int selectRecord = -1;
    const QString profile = ChosenProfile();
    for (int i = 0; i < m_filters->Count(); ++i) {
        TKX_FilterFile *filter = m_filters->GetItem(i);
        if (FileNameOnly(filter->ProfileFile).compare(profile, Qt::CaseInsensitive) != 0)
            continue;
        m_filterTable.Append();
        m_filterTable.SetValue(QStringLiteral("ParentID"), -1);
        // The row number is not the filter's place in the list. If filters 1 and 3 belong to the
        // profile, they become rows 0 and 1 with Index 1 and 3.
        m_filterTable.SetValue(QStringLiteral("Index"), i);
        m_filterTable.SetValue(QStringLiteral("Name"), filter->Name);
        m_filterTable.SetValue(QStringLiteral("Profil"), FileNameOnly(filter->ProfileFile).toUpper());
        m_filterTable.Post();
        if (filter == select)
            selectRecord = m_filterTable.RecordCount() - 1;
    }
    m_filterModel->Reload();
    m_silenced = false;
    const int rows = m_filterModel->rowCount();
    // Signals count again from here on, so setting the row leads to FilterRowChanged, which shows
    // the filter. Setting it while silenced would leave the right side on the old filter.
    m_list->setCurrentIndex(m_filterModel->IndexOfRecord(selectRecord >= 0 ? selectRecord : (rows > 0 ? 0 : -1)));
    // Without rows no row change comes: the grid and the commands follow here.
    if (rows == 0)
        FilterRowChanged();
}

// Takes the chosen row over as the current filter and shows its name and conditions.
void TfrmFilter::FilterRowChanged()
{
    if (m_silenced)
        return;
    // The grid still holds the conditions of the filter being left, so they are stored before
    // m_current moves on.
    StoreConditions();
    const int recNo = m_filterModel->RecordOf(m_list->currentIndex());
    m_current = recNo >= 0 ? m_filters->GetItem(m_filterTable.ValueAt(recNo, m_filterTable.FieldIndex(QStringLiteral("Index"))).toInt())
                           : nullptr;
    m_title->setText(m_current ? m_current->Name : QString());
    m_name->setText(m_current ? m_current->Name : QString());
    ShowConditions(0);
    UpdateCommands();
}

// Goes by the number of rows in the filter list, so the condition buttons stay enabled for a
// filter that has no conditions yet.
void TfrmFilter::UpdateCommands()
{
    const bool rows = m_filterModel->rowCount() > 0;
    m_name->setEnabled(rows);
    for (QAction *action : {m_acCopy, m_acDelete})
        action->setEnabled(rows);
    for (QPushButton *button : {m_add, m_delField, m_up, m_down})
        button->setEnabled(rows);
}

void TfrmFilter::AppendConditionRow(int index, const QString &column, int op, const QString &value, int connector,
                                    bool ask)
{
    // Counted before the new row is added, so the first row gets 0, the second 1, and the
    // positions have no gaps whatever the filter held.
    const int position = m_conditionTable.RecordCount();
    m_conditionTable.Append();
    m_conditionTable.SetValue(QStringLiteral("Index"), index);
    m_conditionTable.SetValue(QStringLiteral("IndexPF"), column);
    m_conditionTable.SetValue(QStringLiteral("Position"), position);
    // The table holds the captions the user picks from, not the codes; StoreConditions gets the
    // codes back from the check.
    m_conditionTable.SetValue(QStringLiteral("Bedingung"), FilterOperatorCaptions().value(op));
    m_conditionTable.SetValue(QStringLiteral("Value"), value);
    m_conditionTable.SetValue(QStringLiteral("AndOr"), FilterConnectorCaptions().value(connector));
    m_conditionTable.SetValue(QStringLiteral("VarField"), ask);
    m_conditionTable.Post();
}

// Text in an open cell editor is not in the table yet, so this must run before the table is read.
void TfrmFilter::CommitGridEdit()
{
    CommitOpenEditor(*m_grid);
}

int TfrmFilter::CurrentConditionRow() const
{
    return m_conditionModel->RecordOf(m_grid->currentIndex());
}

QVariant TfrmFilter::ConditionValue(int row, const char *field) const
{
    return m_conditionTable.ValueAt(row, m_conditionTable.FieldIndex(QLatin1String(field)));
}

// Rebuilds the grid from the current filter and drops what the table held, so edits have to be
// stored first. The given row becomes current as far as it exists.
void TfrmFilter::ShowConditions(int currentRow)
{
    // The old state is put back at the end instead of false, so that a call from within a silenced
    // stretch doesn't end the silence early.
    const bool was = m_silenced;
    m_silenced = true;
    m_conditionTable.EmptyTable();
    if (m_current) {
        // In the order of their positions.
        std::vector<int> order;
        for (int i = 0; i < m_current->Count(); ++i)
            order.push_back(i);
        // Sorts indexes, not the conditions, because each row must know its condition's place in
        // the filter. Positions 2, 0, 1 give the order 1, 2, 0; conditions with equal positions
        // keep their order in the filter.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return m_current->GetField(a)->Position < m_current->GetField(b)->Position;
        });
        for (int i : order) {
            TKX_FilterField &field = *m_current->GetField(i);
            // A negative connector is replaced by fcAnd in the filter itself and not just on
            // display, so it is saved that way too.
            if (field.UndOder < 0)
                field.UndOder = fcAnd;
            AppendConditionRow(i, field.Spalte, field.Bedingung, field.Value, field.UndOder, field.VarField);
        }
    }
    m_conditionModel->Reload();
    m_silenced = was;
    // After the last of three rows was deleted, row 2 is limited to 1. The test for rows is needed
    // because an empty range can't be passed to std::clamp.
    if (m_conditionModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_conditionModel->index(std::clamp(currentRow, 0, m_conditionModel->rowCount() - 1), fcValue));
}

// Gives true when there is nothing to store or all rows passed the check. At the first bad row it
// goes to the value cell, warns and returns false; the rows above that one are already written by
// then.
bool TfrmFilter::StoreConditions()
{
    if (!m_current)
        return true;
    CommitGridEdit();
    // Finds the type of a column by its exact name, and gives no type for a column the profile
    // doesn't have.
    const auto typeOf = [this](const QString &column) -> std::optional<int> {
        for (int i = 0; i < m_profileDef->Count(); ++i)
            if (m_profileDef->GetField(i)->Name() == column)
                return m_profileDef->GetField(i)->DataType();
        return std::nullopt;
    };
    for (int row = 0; row < m_conditionTable.RecordCount(); ++row) {
        TKX_FilterConditionText text;
        text.Column = ConditionValue(row, "IndexPF").toString();
        text.Condition = ConditionValue(row, "Bedingung").toString();
        text.Value = ConditionValue(row, "Value").toString();
        text.Connector = ConditionValue(row, "AndOr").toString();
        text.Ask = ConditionValue(row, "VarField").toBool();
        // The column is picked from the profile's list (or kept from the file, where a column the profile
        // has lost must not block the other filters): only the known columns' values are checked.
        const TKX_FilterConditionCheck check = CheckFilterCondition(text, typeOf, false);
        if (!check.Ok) {
            m_grid->setCurrentIndex(m_conditionModel->IndexOfRecord(row, fcValue));
            CurrentPrompt().Tell(pkWarning, check.Message);
            return false;
        }
        // Index leads to the condition, as the row number differs from it once conditions were
        // moved.
        TKX_FilterField *field = m_current->GetField(ConditionValue(row, "Index").toInt());
        if (!field)
            continue;
        field->Spalte = text.Column;
        field->Bedingung = check.Operator;
        field->Value = text.Value;
        field->UndOder = check.Connector;
        field->VarField = text.Ask;
        // Positions are numbered anew from the rows: conditions stored with 5 and 9 become 0 and
        // 1. AddCondition and MoveCondition build on this.
        field->Position = row;
    }
    return true;
}

// Nothing is added while the present filter has a condition that doesn't pass the check.
void TfrmFilter::NewFilter()
{
    if (!StoreConditions())
        return;
    // The number is that of the profile's listed filters plus one: with two in the list the new
    // one is "Neuer Filter 3". It is not tested against existing names here; NameLeft does that.
    const QString name = QStringLiteral("Neuer Filter %1").arg(m_filterModel->rowCount() + 1);
    const int index = m_filters->AddFilter(name, ChosenProfile());
    m_current = m_filters->GetItem(index);
    FillFilterList(m_current);
    m_name->setEnabled(true);
    m_name->setFocus();
}

void TfrmFilter::CopyFilter()
{
    // Storing first brings the latest edits of the grid into the source, so that the copy is made
    // from what the user sees.
    if (!m_current || !StoreConditions())
        return;
    TKX_FilterFile *source = m_current;
    const int index = m_filters->AddFilter(QString(), ChosenProfile());
    TKX_FilterFile *copy = m_filters->GetItem(index);
    copy->Assign(*source);
    m_current = copy;
    FillFilterList(copy);
    // The name is the next thing to settle, since a name that is already in use keeps Save from
    // writing.
    m_name->setFocus();
}

void TfrmFilter::DeleteFilter()
{
    if (!m_current || !StoreConditions())
        return;
    // The question names the filter, and No is the default answer.
    if (CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Wollen Sie den Filter <%1> wirklich löschen?").arg(m_current->Name),
                            pbYes | pbNo, prNo) != prYes)
        return;
    m_filters->RemoveFilter(FilterIndex(m_current));
    // The pointer is dropped before the list is refilled, because the row change would otherwise
    // store the grid into the removed filter.
    m_current = nullptr;
    FillFilterList(nullptr);
}

// The new condition goes to the end with no column or value, the operator foEqual and the
// connector fcAnd.
void TfrmFilter::AddCondition()
{
    if (!m_current || !StoreConditions())
        return;
    // Storing has just numbered the conditions from 0, so their count is the next free position:
    // with three conditions the new one gets 3 and is also the row to show.
    const int position = m_current->Count();
    m_current->AddField(QString(), position, false, fcAnd, QString(), foEqual);
    ShowConditions(position);
    m_grid->setFocus();
}

// The row leaves the table first and the condition leaves the filter last, so a bad value in the
// row to be deleted can't stop its own deletion.
void TfrmFilter::DeleteCondition()
{
    CommitGridEdit();
    const int row = CurrentConditionRow();
    if (!m_current || row < 0 || m_current->Count() == 0)
        return;
    // Read before the row goes, because the table can't tell it afterwards.
    const int index = ConditionValue(row, "Index").toInt();
    // The other rows' edits are kept; the deleted row is not read.
    m_conditionTable.MoveTo(row);
    m_conditionTable.Delete();
    m_conditionModel->Reload();
    if (!StoreConditions()) {
        // Another row failed the check: the grid is read again from the filter, where the
        // condition still exists, so the deleted row comes back.
        ShowConditions(row);
        return;
    }
    // Deleted after storing, because the Index values of the other rows count on the filter as it
    // was; ShowConditions then reads new ones.
    m_current->DeleteField(index);
    ShowConditions(row);
}

// Moves the current condition by one row, up for -1 and down for 1. At the first or last row
// nothing happens.
void TfrmFilter::MoveCondition(int step)
{
    CommitGridEdit();
    const int row = CurrentConditionRow();
    const int target = row + step;
    if (!m_current || row < 0 || target < 0 || target >= m_conditionTable.RecordCount())
        return;
    if (!StoreConditions())
        return;
    TKX_FilterField *a = m_current->GetField(ConditionValue(row, "Index").toInt());
    TKX_FilterField *b = m_current->GetField(ConditionValue(target, "Index").toInt());
    if (!a || !b)
        return;
    // Storing made each position equal to its row, so the swap exchanges the two neighbours:
    // moving row 2 up gives it position 1 and the other one 2.
    std::swap(a->Position, b->Position);
    ShowConditions(target);
}

// Each key press goes into the filter, the title and the list row at once, so there is no typed
// name left to take over on Ok.
void TfrmFilter::NameTyped(const QString &text)
{
    if (!m_current)
        return;
    m_current->Name = text;
    m_title->setText(text);
    if (const int recNo = m_filterModel->RecordOf(m_list->currentIndex()); recNo >= 0) {
        m_filterTable.MoveTo(recNo);
        m_filterTable.SetValue(QStringLiteral("Name"), text);
        m_filterTable.Post();
        // Tells the view about the one row; a full reload could disturb the current row while the
        // user is typing.
        m_filterModel->RecordChanged(recNo);
    }
}

// Runs when the user leaves the field and again from Save, so a name that was left in spite of the
// warning still can't be saved.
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
    // The name is looked at after the conditions have passed, so the user gets one warning at a
    // time.
    if (!StoreConditions() || !NameLeft())
        return false;
    // A failed write returns false as well, which keeps the dialog and its edits open.
    return m_filters->SaveToFile();
}

// The standard profile is chosen first and the plan's profile after it, so the standard one stays
// when the plan names none or one that isn't found. True means that the filters were saved.
bool TfrmFilter::Execute(const QString &sysDataFolder, const QString &standardProfile, const QString &planProfile,
                         QWidget *parent)
{
    TfrmFilter dialog(sysDataFolder, standardProfile, parent);
    dialog.LoadFilters();
    if (!planProfile.isEmpty())
        dialog.ChooseProfile(planProfile);
    return dialog.exec() == QDialog::Accepted;
}
