/*
 * Edits named groups of bar styles and assigns a chosen style to bars of a plan. The styles of the
 * current group live in the group's style list, while an in-memory table mirrors their order,
 * serial and caption for the list view; the serial number ties a row to its style. Selection goes
 * through SelectStyleRow, which sets m_style and refreshes the detail pages and actions. Edits
 * change the style in memory, and SaveGroup later copies the row order into the styles and writes
 * the group to its file. m_busy marks changes made by the code itself, so that signal handlers
 * ignore them.
 */
#include "shell/ui/frm_style_manager.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/charthost/chart_interaction.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/styles/group_list.h"
#include "document/styles/style.h"
#include "document/styles/style_apply.h"
#include "document/styles/style_list.h"
#include "foundation/clock.h"
#include "foundation/control_helpers.h"
#include "foundation/conversion_helpers.h"
#include "foundation/prompt.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_settings_pickers.h"
#include "shell/ui/memory_table_model.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// DeleteGroup refuses to remove the group with exactly this caption.
const QString kStandardGroup = QStringLiteral("000 Standard");
// First entry of the preset column boxes. SetPreset takes it as a command to empty the slot, so it
// is not stored as a column name.
const QString kClearPreset = QStringLiteral("<löschen>");
constexpr int kCaptionColumn = 0;
constexpr int kSymbolColumn = 1;

// A column whose role has no text to preset: links, times, the time-space and progress roles.
bool PresetExcluded(int link)
{
    // Both ends of each range are excluded: link 11 is left out, while links 12 and 28 stay
    // available.
    return (link >= 8 && link <= 11) || (link >= 20 && link <= 23) || (link >= 29 && link <= 41);
}

// Paints the "Stil" cell: the group's swatch of the row's style.
class StyleSymbolDelegate : public QStyledItemDelegate
{
public:
    // The painting itself is passed in as a function, because the swatch needs the window's table
    // and current group, which the delegate does not know.
    StyleSymbolDelegate(std::function<void(QPainter &, const QRect &, const QModelIndex &)> paint, QObject *parent)
        : QStyledItemDelegate(parent), m_paint(std::move(paint))
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class draws background and selection first; the swatch goes on top, inset by 4
        // pixels at the sides and 3 above and below.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() == kSymbolColumn)
            m_paint(*painter, option.rect.adjusted(4, 3, -4, -3), index);
    }

private:
    std::function<void(QPainter &, const QRect &, const QModelIndex &)> m_paint;
};

} // namespace

// Builds the widgets, connects them and then loads the first group. The connections exist before
// the first load, so the load runs with m_busy set and the selection and post handlers stay quiet.
TfrmStyle::TfrmStyle(const QString &folder, QWidget *parent)
    : QWidget(parent), m_folder(folder), m_groups(std::make_unique<TKX_GroupList>()),
      m_table({{QStringLiteral("SortStyle"), TKX_FieldType::Integer},
               {QStringLiteral("PID"), TKX_FieldType::Integer},
               {QStringLiteral("ID"), TKX_FieldType::Integer},
               {QStringLiteral("SerialNr"), TKX_FieldType::Float},
               {QStringLiteral("Caption"), TKX_FieldType::String, 50}})
{
    m_busy = true;
    setWindowTitle(QStringLiteral("Stile"));
    m_groups->Folder = m_folder;
    m_groups->DefaultColor = 0xFF0000;
    // The table is kept in SortStyle order. MoveStyle depends on this: it moves a row by swapping
    // two values of this field.
    m_table.SetIndexFields({QStringLiteral("SortStyle")});
    m_table.Open();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *toolbar = new QToolBar(this);
    m_acEdit = toolbar->addAction(QStringLiteral("Stil umbenennen"));
    m_acEdit->setObjectName(QStringLiteral("acEditStyle"));
    m_acEdit->setToolTip(QStringLiteral("Editiert den aktuellen Stil"));
    m_acCreate = toolbar->addAction(QStringLiteral("Stil erzeugen"));
    m_acCreate->setObjectName(QStringLiteral("acCreateStyle"));
    m_acCreate->setToolTip(QStringLiteral("Erzeugt einen neuen Stil"));
    m_acDelete = toolbar->addAction(QStringLiteral("Stil löschen"));
    m_acDelete->setObjectName(QStringLiteral("acDelStyle"));
    m_acDelete->setToolTip(QStringLiteral("Löscht den aktuelen Stil"));
    toolbar->addSeparator();
    // The two move actions get no tooltip of their own; Qt then shows the action text, which
    // matters because the toolbar displays icons only.
    m_acUp = toolbar->addAction(QStringLiteral("Stil nach oben schieben"));
    m_acUp->setObjectName(QStringLiteral("acMoveUp"));
    m_acDown = toolbar->addAction(QStringLiteral("Stil nach unten schieben"));
    m_acDown->setObjectName(QStringLiteral("acMoveDown"));
    toolbar->addSeparator();
    m_acApply = toolbar->addAction(QStringLiteral("Stil zuweisen"));
    m_acApply->setObjectName(QStringLiteral("acApplyStyleToBarnodes"));
    m_acApply->setToolTip(QStringLiteral("Weist den markierten Stil den markierten Balken zu"));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogNewFolder,
                                               QStyle::SP_TrashIcon, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown,
                                               QStyle::SP_DialogApplyButton};
    // Paired by position with the pictures above. The loop runs over the actions, so a new action
    // needs a picture at the same index.
    const QAction *actions[] = {m_acEdit, m_acCreate, m_acDelete, m_acUp, m_acDown, m_acApply};
    for (size_t i = 0; i < std::size(actions); ++i)
        const_cast<QAction *>(actions[i])->setIcon(style()->standardIcon(pictures[i]));
    layout->addWidget(toolbar);

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Gruppe"), this));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("pedGroup"));
    m_group->setMaxVisibleItems(30);
    groupRow->addWidget(m_group, 1);
    auto *groupButtons = new QToolButton(this);
    groupButtons->setObjectName(QStringLiteral("edtBtnGroup"));
    groupButtons->setToolTip(QStringLiteral("editieren, hinzufügen oder löschen einer Gruppe"));
    groupButtons->setText(QStringLiteral("..."));
    groupButtons->setPopupMode(QToolButton::InstantPopup);
    // The editor is laid over the group box. It goes away once RenameGroup returns true; after a
    // refusal it stays, so the user can correct the caption.
    groupButtons->addAction(QStringLiteral("Gruppe umbenennen"), this, [this] {
        const QString caption = m_group->currentText();
        auto *editor = new QLineEdit(caption, m_group);
        editor->setGeometry(m_group->rect());
        editor->show();
        editor->setFocus();
        connect(editor, &QLineEdit::editingFinished, this, [this, editor] {
            if (RenameGroup(editor->text()))
                editor->deleteLater();
        });
    });
    groupButtons->addAction(QStringLiteral("Gruppe hinzufügen"), this, [this] {
        auto *editor = new QLineEdit(ProposedGroupCaption(), m_group);
        editor->setGeometry(m_group->rect());
        editor->show();
        editor->setFocus();
        // Skips the number and the blank: in "005 neue Gruppe" the selection starts at the "n".
        // The length is larger than the rest of the text, and Qt cuts it at the end.
        editor->setSelection(4, editor->text().size());
        connect(editor, &QLineEdit::editingFinished, this, [this, editor] {
            if (AddGroup(editor->text()))
                editor->deleteLater();
        });
    });
    groupButtons->addAction(QStringLiteral("Gruppe löschen"), this, [this] { DeleteGroup(); });
    groupRow->addWidget(groupButtons);
    layout->addLayout(groupRow);

    m_model = new TKX_MemTableModel(this);
    m_model->SetTable(&m_table);
    TKX_MemTableModel::Column caption;
    caption.Field = QStringLiteral("Caption");
    caption.Header = QStringLiteral("Bezeichnung");
    caption.Editable = true;
    // Cuts a caption typed into the list to 30 characters, the same limit the separate rename
    // editor has.
    caption.Parse = [](int, const QVariant &entered) -> std::optional<QVariant> {
        return entered.toString().left(30);
    };
    TKX_MemTableModel::Column symbol;
    symbol.Field = QStringLiteral("SerialNr");
    symbol.Header = QStringLiteral("Stil");
    // Returns no text, so the serial number is not printed beneath the swatch that the delegate
    // paints in this column.
    symbol.Text = [](int, const QVariant &) { return QString(); };
    m_model->SetColumns({caption, symbol});
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("dbtlStyle"));
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setModel(m_model);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(kCaptionColumn, QHeaderView::Stretch);
    m_view->header()->resizeSection(kSymbolColumn, 48);
    // The swatch is looked up by serial at paint time, so a changed colour or pattern needs just a
    // repaint of the view. A serial of 0 or a missing group leaves the cell empty.
    m_view->setItemDelegate(new StyleSymbolDelegate(
        [this](QPainter &painter, const QRect &rect, const QModelIndex &index) {
            const double serial = m_table.ValueAt(m_model->RecordOf(index), m_table.FieldIndex(QStringLiteral("SerialNr"))).toDouble();
            if (TKX_StyleList *group = CurrentGroup(); group && serial != 0)
                group->PaintStyleSymbol(&painter, rect, serial);
        },
        m_view));
    layout->addWidget(m_view, 1);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tpnlStyle"));
    layout->addWidget(m_title);
    m_renameEdit = new QLineEdit(this);
    m_renameEdit->setObjectName(QStringLiteral("edtStyleCaption"));
    m_renameEdit->setMaxLength(30);
    m_renameEdit->hide();
    // Return and loss of focus both end the renaming, and both keep the typed text.
    connect(m_renameEdit, &QLineEdit::editingFinished, this, &TfrmStyle::FinishRenaming);

    auto *pages = new QTabWidget(this);
    m_details = pages;
    auto *barPage = new QWidget(pages);
    auto *form = new QFormLayout(barPage);
    m_color = new QComboBox(barPage);
    m_color->setObjectName(QStringLiteral("iedColor"));
    FillColorImageItems(m_color);
    form->addRow(QStringLiteral("Farbe"), m_color);
    m_pattern = new QComboBox(barPage);
    m_pattern->setObjectName(QStringLiteral("iedBrush"));
    FillBrushStyleItems(m_pattern);
    form->addRow(QStringLiteral("Schraffur"), m_pattern);
    auto *kinds = new QHBoxLayout;
    m_milestone = new QCheckBox(QStringLiteral("Meilenstein"), barPage);
    m_fixedMilestone = new QCheckBox(QStringLiteral("fixierter Meilenstein"), barPage);
    kinds->addWidget(m_milestone);
    kinds->addWidget(m_fixedMilestone);
    form->addRow(QStringLiteral("Typ"), kinds);
    m_priority = new QLabel(barPage);
    form->addRow(QStringLiteral("Priorität"), m_priority);
    pages->addTab(barPage, QStringLiteral("Balken"));
    auto *tablePage = new QWidget(pages);
    auto *grid = new QGridLayout(tablePage);
    for (int slot = 0; slot < kPresetCount; ++slot) {
        auto *column = new QComboBox(tablePage);
        auto *value = new QLineEdit(tablePage);
        auto *fromCaption = new QToolButton(tablePage);
        fromCaption->setText(QStringLiteral("..."));
        fromCaption->setToolTip(QStringLiteral("Stilbezeichnung übernehmen"));
        grid->addWidget(column, slot, 0);
        grid->addWidget(new QLabel(QStringLiteral("="), tablePage), slot, 1);
        grid->addWidget(value, slot, 2);
        grid->addWidget(fromCaption, slot, 3);
        m_presetColumn[size_t(slot)] = column;
        m_presetValue[size_t(slot)] = value;
        // The signals activated and textEdited come from user input and not from setCurrentIndex
        // or setText. ShowStyle can therefore fill these fields without writing presets back into
        // the style.
        connect(column, &QComboBox::activated, this,
                [this, slot] { SetPreset(slot, m_presetColumn[size_t(slot)]->currentText(), m_presetValue[size_t(slot)]->text()); });
        connect(value, &QLineEdit::textEdited, this,
                [this, slot](const QString &text) { SetPreset(slot, m_presetColumn[size_t(slot)]->currentText(), text); });
        // Takes the style's own caption as the preset value. A slot without a chosen column is
        // left alone, since a value needs a column to belong to.
        connect(fromCaption, &QToolButton::clicked, this, [this, slot] {
            if (m_style && !m_presetColumn[size_t(slot)]->currentText().isEmpty()) {
                m_presetValue[size_t(slot)]->setText(m_style->Caption);
                SetPreset(slot, m_presetColumn[size_t(slot)]->currentText(), m_style->Caption);
            }
        });
    }
    pages->addTab(tablePage, QStringLiteral("Tabelle"));
    pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(pages);

    connect(m_acEdit, &QAction::triggered, this, &TfrmStyle::StartRenaming);
    m_acLoad = new QAction(QStringLiteral("L"), this);
    m_acLoad->setObjectName(QStringLiteral("acLoad"));
    m_acLoad->setVisible(false);
    m_acSave = new QAction(QStringLiteral("S"), this);
    m_acSave->setObjectName(QStringLiteral("acSave"));
    m_acSave->setVisible(false);
    addActions({m_acLoad, m_acSave});
    connect(m_acLoad, &QAction::triggered, this, &TfrmStyle::LoadGroup);
    connect(m_acSave, &QAction::triggered, this, &TfrmStyle::SaveGroup);
    // The edit shortcuts are off while the focus is in the window (its list, its value fields,
    // the renaming editors) and back once it leaves.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The new focus widget is null when no widget of the application has the focus, for
        // example after switching to another program; that counts as leaving.
        TakeEditShortCuts(now && (now == this || isAncestorOf(now)));
    });
    connect(m_acCreate, &QAction::triggered, this, &TfrmStyle::CreateStyle);
    connect(m_acDelete, &QAction::triggered, this, &TfrmStyle::DeleteStyle);
    connect(m_acUp, &QAction::triggered, this, [this] { MoveStyle(-1); });
    connect(m_acDown, &QAction::triggered, this, [this] { MoveStyle(1); });
    connect(m_acApply, &QAction::triggered, this, &TfrmStyle::ApplyStyle);
    connect(m_view, &QTreeView::doubleClicked, this, [this] { ApplyStyle(); });
    // SelectStyleRow sets the current index itself. The m_busy test keeps that from leading back
    // into SelectStyleRow.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (!m_busy)
            SelectStyleRow(m_model->RecordOf(index));
    });
    connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != kCaptionColumn)
            return;
        // Sorted by caption, saved in that order, read again.
        std::vector<std::pair<QString, int>> rows;
        // Each caption is remembered with its record number. Captions "B", "A" give (B,0), (A,1),
        // sorted to (A,1), (B,0), so the style of record 1 gets SortIndex 0.
        for (int r = 0; r < m_table.RecordCount(); ++r)
            rows.emplace_back(m_table.ValueAt(r, m_table.FieldIndex(QStringLiteral("Caption"))).toString(), r);
        // Stable, so styles with equal captions keep their present order. QString's operator<
        // compares character codes, which puts "Z" before "a".
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<double> serials;
        for (const auto &[text, r] : rows)
            serials.push_back(m_table.ValueAt(r, m_table.FieldIndex(QStringLiteral("SerialNr"))).toDouble());
        if (TKX_StyleList *group = CurrentGroup()) {
            for (size_t i = 0; i < serials.size(); ++i)
                if (TKX_Style *style = group->FindBySerial(serials[i]))
                    style->SortIndex = int(i);
            group->SaveToFile(m_folder);
        }
        LoadGroup();
    });
    // Carries a posted caption from the table to the style with the same serial. Posts made while
    // loading or moving rows run under m_busy and are skipped, because they do not come from an
    // edit of the caption.
    m_table.AfterPost = [this](TKX_MemTable &table) {
        // The caption typed into the list names the style.
        if (m_busy || !CurrentGroup())
            return;
        if (TKX_Style *style = CurrentGroup()->FindBySerial(table.AsFloat(QStringLiteral("SerialNr")))) {
            style->Caption = table.AsString(QStringLiteral("Caption"));
            if (style == m_style)
                m_title->setText(style->Caption);
        }
    };
    connect(m_group, &QComboBox::currentTextChanged, this, [this](const QString &caption) {
        if (!m_busy)
            SelectGroup(caption);
    });
    connect(m_color, &QComboBox::activated, this, &TfrmStyle::ColorChosen);
    connect(m_pattern, &QComboBox::activated, this, [this](int index) {
        if (m_style) {
            m_style->SetBrushStyle(IntToPattern(index));
            StyleChanged();
        }
    });
    // clicked is emitted for the user's click but not for setChecked, so ShowStyle and
    // MilestoneToggled can set the boxes without coming back here.
    connect(m_milestone, &QCheckBox::clicked, this, [this](bool checked) { MilestoneToggled(false, checked); });
    connect(m_fixedMilestone, &QCheckBox::clicked, this, [this](bool checked) { MilestoneToggled(true, checked); });

    // Showing: the groups from the style file, the first one loaded.
    m_groups->LoadFromFile();
    // An empty caption selects the first group in sorted order. This has to come before LoadGroup,
    // which loads whatever group m_groupCaption names.
    FillGroupBox(QString());
    LoadGroup();
    m_busy = false;
    RowChanged();
}

// Handles two window matters and then passes the event on to QWidget, so normal processing still
// takes place.
bool TfrmStyle::event(QEvent *event)
{
    // A floating style manager stays above the other windows; the main window makes it a tool
    // window of its own, so the hint is added whenever it becomes a window.
    if (event->type() == QEvent::ParentChange && isWindow() && !(windowFlags() & Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A floating window holds the edit keys while it is the active one.
    if (isWindow() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        TakeEditShortCuts(event->type() == QEvent::WindowActivate);
    return QWidget::event(event);
}

// Switches the edit shortcuts of the rest of the program through the EditShortCuts callback.
// m_shortCutsOff records whether this window currently holds them off.
void TfrmStyle::TakeEditShortCuts(bool off)
{
    // Taken off again on every focus inside (another window may have put them back meanwhile);
    // put back once, when the focus leaves.
    if (!off && !m_shortCutsOff)
        return;
    m_shortCutsOff = off;
    // The callback expects the state wanted for the shortcuts, true for on, hence the negation.
    if (EditShortCuts)
        EditShortCuts(!off);
}

// The order matters: the focus watch ends first, then an open renaming is stored through the
// model, then the model lets go of the table, and finally the group is saved from the table.
TfrmStyle::~TfrmStyle()
{
    // The window goes: the edit shortcuts are back whatever had the focus.
    disconnect(m_focusWatch);
    if (m_shortCutsOff && EditShortCuts)
        EditShortCuts(true);
    // Must run while the model still has its table, because the new caption is written through the
    // model. The call inside SaveGroup then finds nothing left to do.
    FinishRenaming();
    // The model is a child object and is destroyed by the QObject base, after the member m_table
    // has already gone. Without this it would keep a pointer to a dead table.
    m_model->SetTable(nullptr);
    SaveGroup();
}

// Looks the group up by caption on each call instead of keeping a pointer, since renaming and
// deleting rebuild the group list. Returns null when no group has the current caption, so callers
// test the result.
TKX_StyleList *TfrmStyle::CurrentGroup() const
{
    const int index = m_groups->IndexOfCaption(m_groupCaption);
    return index >= 0 ? m_groups->GetGroup(index) : nullptr;
}

// Refills the box with the sorted captions and makes the selected one the current group. It does
// not load styles; callers follow it with LoadGroup.
void TfrmStyle::FillGroupBox(const QString &select)
{
    // The old value is restored at the end rather than false, so a caller that is already busy
    // stays busy.
    const bool was = m_busy;
    m_busy = true;
    QStringList captions;
    for (int i = 0; i < m_groups->Count(); ++i)
        captions << m_groups->GetGroup(i)->Caption;
    captions.sort();
    m_group->clear();
    m_group->addItems(captions);
    // A caption that is not found gives -1, which the next line turns into 0, the first entry.
    const int index = select.isEmpty() ? 0 : int(captions.indexOf(select));
    m_group->setCurrentIndex(std::max(index, 0));
    m_groupCaption = m_group->currentText();
    m_busy = was;
}

// Adds one table row for a style, behind the existing rows. The model is not told here: callers
// reload it once after their last row.
void TfrmStyle::AppendRow(const TKX_Style &style, int id)
{
    int sort = 0;
    // One more than the last row's value, so the new row sorts to the end: after a last value of 4
    // it gets 5, and in an empty table 0.
    if (m_table.RecordCount() > 0)
        sort = m_table.ValueAt(m_table.RecordCount() - 1, m_table.FieldIndex(QStringLiteral("SortStyle"))).toInt() + 1;
    m_table.Append();
    m_table.SetValue(QStringLiteral("SortStyle"), sort);
    m_table.SetValue(QStringLiteral("PID"), -1);
    m_table.SetValue(QStringLiteral("ID"), id);
    m_table.SetValue(QStringLiteral("SerialNr"), style.SerialNr);
    m_table.SetValue(QStringLiteral("Caption"), style.Caption);
    m_table.Post();
}

// Reads the current group from its file again and rebuilds the table from it. Changes in memory
// that were not saved are not written first, so callers that want to keep them call SaveGroup
// beforehand.
void TfrmStyle::LoadGroup()
{
    const bool was = m_busy;
    m_busy = true;
    m_table.EmptyTable();
    // Cleared before the group is read again, so that m_style does not point to a style the reload
    // may replace. SelectStyleRow sets it anew.
    m_style = nullptr;
    if (TKX_StyleList *group = CurrentGroup()) {
        group->LoadFromFile(m_folder);
        for (int i = 0; i < group->Count(); ++i)
            AppendRow(*group->GetStyle(i), i);
    }
    m_model->Reload();
    m_busy = was;
    // With no rows, -1 leaves no style selected and empties the detail fields.
    SelectStyleRow(m_table.RecordCount() > 0 ? 0 : -1);
}

// Writes the current group to its file. The table decides the order: the style shown in row 0 gets
// SortIndex 0, the next one 1, and so on. Rows whose serial is not in the group are skipped.
void TfrmStyle::SaveGroup()
{
    // A renaming under way is stored with the group.
    FinishRenaming();
    TKX_StyleList *group = CurrentGroup();
    if (!group)
        return;
    const int serialField = m_table.FieldIndex(QStringLiteral("SerialNr"));
    for (int r = 0; r < m_table.RecordCount(); ++r)
        if (TKX_Style *style = group->FindBySerial(m_table.ValueAt(r, serialField).toDouble()))
            style->SortIndex = r;
    group->SaveToFile(m_folder);
}

// Switches to another group after saving the one being left. Choosing the current group again does
// nothing, as long as that group exists.
void TfrmStyle::SelectGroup(const QString &caption)
{
    if (caption == m_groupCaption && CurrentGroup())
        return;
    // Must come before m_groupCaption changes, because SaveGroup finds its group by that caption.
    SaveGroup();
    const bool was = m_busy;
    // Setting the box emits currentTextChanged, which would otherwise call this method again.
    m_busy = true;
    m_group->setCurrentIndex(m_group->findText(caption));
    m_busy = was;
    m_groupCaption = caption;
    LoadGroup();
}

// Proposes the next free number after the largest three-character number prefix. With "000
// Standard" and "004 X" the result is "005 neue Gruppe".
QString TfrmStyle::ProposedGroupCaption() const
{
    int largest = -1;
    for (int i = 0; i < m_groups->Count(); ++i) {
        bool ok = false;
        const int number = m_groups->GetGroup(i)->Caption.left(3).toInt(&ok);
        // A caption without a leading number counts as -1. If no group has one, -1 + 1 gives 0,
        // and the lower limit of 1 below makes the proposal "001 neue Gruppe".
        largest = std::max(largest, ok ? number : -1);
    }
    return QStringLiteral("%1 neue Gruppe").arg(std::max(largest + 1, 1), 3, 10, QLatin1Char('0'));
}

// Adds a group, makes it current and starts it with one new style, open for renaming. False means
// that nothing was added, and the caller keeps its editor open.
bool TfrmStyle::AddGroup(const QString &caption)
{
    if (m_groups->IndexOfCaption(caption) >= 0) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Dieser Gruppenname existiert bereits! Bitte wählen Sie einen anderen Namen"));
        return false;
    }
    // Stores the previous group while it is still the current one; FillGroupBox below changes
    // m_groupCaption.
    SaveGroup();
    if (m_groups->AddGroup(caption) < 0)
        return false; // a caption that cannot name a section was refused with its message
    m_groups->SaveToFile();
    FillGroupBox(caption);
    LoadGroup();
    CreateStyle();
    return true;
}

// Renames by making a new entry: the styles are saved under the new caption, the old section is
// erased, and the group list is rebuilt without the old entry. True lets the caller close its
// editor, which includes an unchanged caption.
bool TfrmStyle::RenameGroup(const QString &caption)
{
    TKX_StyleList *group = CurrentGroup();
    if (!group)
        return false;
    // A copy, because the group's own caption is changed for a moment below and has to be put
    // back.
    const QString old = group->Caption;
    if (caption != old && m_groups->IndexOfCaption(caption) >= 0) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Dieser Gruppenname existiert bereits! Bitte wählen Sie einen anderen Namen"));
        return false;
    }
    if (caption == old)
        return true;
    SaveGroup();
    // Checked like a new group's caption: it must be able to name a section of the file.
    const int probe = m_groups->AddGroup(caption);
    if (probe < 0)
        return false;
    // The styles are written under the new section and the old section is erased.
    group->Caption = caption;
    group->SaveToFile(m_folder);
    // Put back so that the lookup of the old caption finds this entry, and the new caption belongs
    // to the added one alone.
    group->Caption = old;
    m_groups->EraseGroupSection(m_folder, old);
    const int oldIndex = m_groups->IndexOfCaption(old);
    // The list keeps one group per caption: the old entry goes.
    std::vector<QString> captions;
    // The entry added above is kept. Renaming A to C in a list of A and B gives A, B, C at this
    // point, and B, C after the filter.
    for (int i = 0; i < m_groups->Count(); ++i)
        if (i != oldIndex)
            captions.push_back(m_groups->GetGroup(i)->Caption);
    // The group pointer taken at the start must not be used from here on. LoadGroup fetches the
    // new entry and reads the styles back from the file.
    m_groups->Clear();
    for (const QString &c : captions)
        m_groups->AddGroup(c);
    m_groups->SaveToFile();
    m_groupCaption = caption;
    FillGroupBox(caption);
    LoadGroup();
    return true;
}

// Deletes the current group with its styles after a confirmation, then shows the first remaining
// group. The standard group is refused.
bool TfrmStyle::DeleteGroup()
{
    TKX_StyleList *group = CurrentGroup();
    if (!group)
        return false;
    if (group->Caption == kStandardGroup) {
        CurrentPrompt().Tell(pkInformation,
                             QStringLiteral("Die Standard-Gruppe <%1> kann nicht gelöscht werden").arg(kStandardGroup));
        return false;
    }
    if (CurrentPrompt().Ask(pkInformation,
                            QStringLiteral("Wollen Sie die Gruppe <%1> mit all ihren enthaltenen Stilen wirklich löschen?")
                                .arg(group->Caption),
                            pbOK | pbCancel, prCancel) != prOK)
        return false;
    // Copied because the list, and the group's caption with it, is cleared below.
    const QString caption = group->Caption;
    m_groups->EraseGroupSection(m_folder, caption);
    std::vector<QString> captions;
    for (int i = 0; i < m_groups->Count(); ++i)
        if (m_groups->GetGroup(i)->Caption != caption)
            captions.push_back(m_groups->GetGroup(i)->Caption);
    m_groups->Clear();
    for (const QString &c : captions)
        m_groups->AddGroup(c);
    m_groups->SaveToFile();
    m_groupCaption.clear();
    // Goes straight to the first group without SaveGroup, which would write the deleted group's
    // section again.
    FillGroupBox(QString());
    LoadGroup();
    return true;
}

// Adds an empty, solid style at the end of the current group, selects it and opens the rename
// editor for its caption.
void TfrmStyle::CreateStyle()
{
    TKX_StyleList *group = CurrentGroup();
    if (!group)
        return;
    // The serial is the style's identity: two styles made within one clock tick must differ.
    double serial = ClockNow();
    // A day has 86400000 milliseconds, so on a scale of days each step adds one millisecond until
    // the serial is free in this group.
    while (group->FindBySerial(serial))
        serial += 1.0 / 86400000.0;
    const int index = group->NewStyle(QString(), 0, serial, -1, bsSolid, false, false, QStringLiteral(";;;;;;;;;"));
    AppendRow(*group->GetStyle(index), index);
    // The view must know the new row before SelectStyleRow can make it the current one.
    m_model->Reload();
    SelectStyleRow(m_table.RecordCount() - 1);
    // Saved before the renaming starts, because SaveGroup closes an open rename editor.
    SaveGroup();
    StartRenaming();
}

// Gives the selected style a caption directly. A rename editor that is open is closed and its text
// dropped, as the caption passed in takes its place.
void TfrmStyle::RenameStyle(const QString &caption)
{
    if (m_renaming) {
        // Cleared before hiding: the editor loses the focus and may report the end of editing, and
        // FinishRenaming must then not store its text.
        m_renaming = false;
        m_renameEdit->hide();
    }
    if (!m_style)
        return;
    m_model->setData(m_model->IndexOfRecord(m_table.RecNo(), kCaptionColumn), caption);
}

// Opens the rename editor over the title label. A renaming already under way is stored first, so
// its text is not lost.
void TfrmStyle::StartRenaming()
{
    FinishRenaming();
    if (!m_style || m_table.RecNo() < 0)
        return;
    m_renaming = true;
    // Kept apart from m_style, since the selection may move to another style before the renaming
    // ends.
    m_renameSerial = m_style->SerialNr;
    const QString caption = m_style->Caption;
    m_renameEdit->setText(caption);
    // Selects what follows the first blank, so a leading number survives typing. In "012 Urlaub"
    // the blank is at 3, so the selection starts at 4 and is 10 - 3 - 1 = 6 characters long.
    const qsizetype blank = caption.indexOf(u' ');
    if (blank >= 0)
        m_renameEdit->setSelection(int(blank + 1), int(caption.size() - blank - 1));
    else
        m_renameEdit->selectAll();
    m_renameEdit->setGeometry(m_title->geometry());
    m_renameEdit->show();
    m_renameEdit->raise();
    m_renameEdit->setFocus();
}

// Stores the text of the rename editor if one is open; otherwise it does nothing, so other methods
// may call it freely before they save or switch.
void TfrmStyle::FinishRenaming()
{
    if (!m_renaming)
        return;
    // Cleared before the editor is hidden, because losing the focus can trigger this method a
    // second time.
    m_renaming = false;
    m_renameEdit->hide();
    // The style that was renamed, wherever the rows have moved meanwhile.
    const int recNo = m_model->FindRecord(QStringLiteral("SerialNr"), m_renameSerial);
    // If the style is no longer in the table, the typed caption is dropped.
    if (recNo >= 0)
        m_model->setData(m_model->IndexOfRecord(recNo, kCaptionColumn), m_renameEdit->text());
}

// Removes the selected style from its group, from the plan if that has a copy, and from the table,
// then saves the group.
void TfrmStyle::DeleteStyle()
{
    TKX_StyleList *group = CurrentGroup();
    if (!m_style || !group)
        return;
    if (CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Wollen Sie den Stil <%1> wirklich löschen?").arg(m_style->Caption),
                            pbYes | pbNo, prNo) != prYes)
        return;
    // Taken before the deletion, since all later steps find the style by its serial. m_style is
    // cleared next so that it does not point to a deleted style.
    const double serial = m_style->SerialNr;
    m_style = nullptr;
    group->DeleteStyle(serial);
    if (m_plan) {
        // The plan's copy goes too: a change of the plan, one undo step.
        TKX_BarDocument &document = m_plan->BarDocument();
        TKX_OneChange change(document);
        if (document.Styles().FindBySerial(serial))
            change.Changed(document.Styles().DeleteStyle(serial));
    }
    if (m_table.Locate(QStringLiteral("SerialNr"), serial))
        m_table.Delete();
    m_model->Reload();
    SaveGroup();
    // Stays near the deleted row but within the table. If the only row was deleted, RecordCount()
    // - 1 is -1 and nothing is selected.
    SelectStyleRow(std::min(m_table.RecNo(), m_table.RecordCount() - 1));
}

// Exchanges the selected row with its neighbour, up for -1 and down for 1. A step beyond either
// end is ignored. The new order reaches the styles and the file with the next SaveGroup.
void TfrmStyle::MoveStyle(int step)
{
    const int row = m_table.RecNo();
    const int target = row + step;
    if (!m_style || row < 0 || target < 0 || target >= m_table.RecordCount())
        return;
    const int sortField = m_table.FieldIndex(QStringLiteral("SortStyle"));
    // Moving up from row 2 with values 1 and 2: the neighbour is given 2 first, then the selected
    // style gets 1.
    const int mine = m_table.ValueAt(row, sortField).toInt();
    const int theirs = m_table.ValueAt(target, sortField).toInt();
    const double serial = m_style->SerialNr;
    const bool was = m_busy;
    m_busy = true;
    m_table.MoveTo(target);
    m_table.SetValue(sortField, mine);
    m_table.Post();
    // Posting a new sort value can move records, so the row is found again by serial instead of by
    // its old number.
    m_table.Locate(QStringLiteral("SerialNr"), serial);
    m_table.SetValue(sortField, theirs);
    m_table.Post();
    m_model->Reload();
    m_busy = was;
    m_table.Locate(QStringLiteral("SerialNr"), serial);
    SelectStyleRow(m_table.RecNo());
}

// Makes a row the current one in the table, the view and m_style together. A record number outside
// the table, such as -1, deselects the style.
void TfrmStyle::SelectStyleRow(int recNo)
{
    m_style = nullptr;
    if (recNo >= 0 && recNo < m_table.RecordCount()) {
        m_table.MoveTo(recNo);
        if (TKX_StyleList *group = CurrentGroup())
            m_style = group->FindBySerial(m_table.AsFloat(QStringLiteral("SerialNr")));
        // Setting the view's index triggers the row-changed handler, which must not select the row
        // a second time.
        const bool was = m_busy;
        m_busy = true;
        m_view->setCurrentIndex(m_model->IndexOfRecord(recNo, kCaptionColumn));
        m_busy = was;
    }
    RowChanged();
}

// Brings everything that depends on m_style up to date. Without a style the detail pages are
// disabled and emptied.
void TfrmStyle::RowChanged()
{
    m_title->setText(m_style ? m_style->Caption : QString());
    m_details->setEnabled(m_style != nullptr);
    ShowStyle();
    UpdateActions();
}

void TfrmStyle::UpdateActions()
{
    const bool style = m_style != nullptr;
    for (QAction *action : {m_acEdit, m_acDelete, m_acUp, m_acDown})
        action->setEnabled(style);
    m_acCreate->setEnabled(CurrentGroup() != nullptr);
    // Assigning needs a style and a plan that may be changed, so this has to be refreshed when
    // either one changes.
    m_acApply->setEnabled(style && m_plan && !m_plan->BarDocument().IsReadOnly());
}

// Offers the columns of the current plan's profile, minus the excluded roles. Without a plan just
// the clear entry remains. The selections are lost, so callers run ShowStyle afterwards.
void TfrmStyle::FillPresetColumns()
{
    QStringList names{kClearPreset};
    if (m_plan) {
        const TKX_ProfilDef &profile = m_plan->BarDocument().Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (!PresetExcluded(profile.GetField(i)->Link()))
                names << profile.GetField(i)->Name();
    }
    for (QComboBox *box : m_presetColumn) {
        box->clear();
        box->addItems(names);
        box->setMaxVisibleItems(int(names.size()));
        // Qt selects the first entry when an empty box is filled; here that would show the clear
        // entry as if it had been chosen.
        box->setCurrentIndex(-1);
    }
}

// Copies the selected style into the detail fields. All preset slots are emptied first, so slots
// the style does not use show nothing of the previous style.
void TfrmStyle::ShowStyle()
{
    for (int slot = 0; slot < kPresetCount; ++slot) {
        m_presetColumn[size_t(slot)]->setCurrentIndex(-1);
        m_presetValue[size_t(slot)]->clear();
        m_presetValue[size_t(slot)]->setEnabled(false);
    }
    if (!m_style) {
        m_color->setCurrentIndex(-1);
        m_pattern->setCurrentIndex(-1);
        m_milestone->setChecked(false);
        m_fixedMilestone->setChecked(false);
        m_priority->clear();
        return;
    }
    SetColorValue(m_color, m_style->Color());
    m_pattern->setCurrentIndex(PatternToInt(m_style->BrushStyle()));
    m_milestone->setChecked(m_style->Milestone());
    m_fixedMilestone->setChecked(m_style->FixedMilestone());
    m_priority->setText(QString::number(m_style->Priority));
    for (int slot = 0; slot < kPresetCount && slot < m_style->ColumnValues.size(); ++slot) {
        QString column;
        QString value;
        // A slot that does not hold a column and a value stays blank, with its value field
        // disabled.
        if (!SplitStylePreset(m_style->ColumnValues[slot], column, value))
            continue;
        // The first slot with that column gives the value.
        for (const QString &preset : std::as_const(m_style->ColumnValues)) {
            QString c;
            QString v;
            if (SplitStylePreset(preset, c, v) && c == column) {
                // With "Name=A" in slot 0 and "Name=B" in slot 2, both slots show A. The stored
                // texts are not changed by this.
                value = v;
                break;
            }
        }
        QComboBox *box = m_presetColumn[size_t(slot)];
        // A style may name a column that the current plan's profile does not offer. It is added to
        // this box so that the preset can still be shown.
        if (box->findText(column) < 0)
            box->addItem(column);
        box->setCurrentIndex(box->findText(column));
        m_presetValue[size_t(slot)]->setText(value);
        m_presetValue[size_t(slot)]->setEnabled(true);
    }
}

// Stores one preset in the selected style and brings its two fields into line. An empty column or
// the clear entry empties the slot.
void TfrmStyle::SetPreset(int slot, const QString &column, const QString &value)
{
    if (!m_style || slot < 0 || slot >= kPresetCount)
        return;
    // A style can hold fewer entries than there are slots, so the list is filled up before it is
    // indexed.
    while (m_style->ColumnValues.size() < kPresetCount)
        m_style->ColumnValues << QString();
    QComboBox *box = m_presetColumn[size_t(slot)];
    QLineEdit *edit = m_presetValue[size_t(slot)];
    if (column == kClearPreset || column.isEmpty()) {
        box->setCurrentIndex(-1);
        edit->clear();
        edit->setEnabled(false);
        m_style->ColumnValues[slot].clear();
    } else {
        if (box->currentText() != column)
            box->setCurrentIndex(box->findText(column));
        // While the user types, the field already holds this text. Setting it again would move the
        // cursor to the end.
        if (edit->text() != value)
            edit->setText(value);
        edit->setEnabled(true);
        // Kept as one text, for example "Ort=Berlin", which ShowStyle splits again.
        m_style->ColumnValues[slot] = column + u'=' + value;
    }
    StyleChanged();
}

void TfrmStyle::ColorChosen(int index)
{
    if (!m_style)
        return;
    // The colour is the entry's item data; -1 marks the entry that asks for a custom colour.
    TColor color = TColor(m_color->itemData(index).toInt());
    if (color == -1)
        color = SelectCustomColor(m_color, m_style->Color());
    if (color == m_style->Color()) {
        // Nothing to store, but the box may stand on the custom entry and is set back to the
        // style's colour.
        ShowStyle();
        return;
    }
    m_style->SetColor(color);
    ShowStyle();
    StyleChanged();
}

// Keeps the two milestone kinds exclusive: checking one clears the other in the box and in the
// style. Unchecking leaves the other as it is, so a style can have neither.
void TfrmStyle::MilestoneToggled(bool fixed, bool checked)
{
    if (!m_style)
        return;
    QCheckBox *other = fixed ? m_milestone : m_fixedMilestone;
    if (checked) {
        other->setChecked(false);
        if (fixed)
            m_style->SetMilestone(false);
        else
            m_style->SetFixedMilestone(false);
    }
    if (fixed)
        m_style->SetFixedMilestone(checked);
    else
        m_style->SetMilestone(checked);
    StyleChanged();
}

// Repaints the swatches in the list and the chart of the plan. It writes no file; the change is
// stored with the next SaveGroup.
void TfrmStyle::StyleChanged()
{
    m_view->viewport()->update();
    if (m_plan)
        m_plan->Chart().Invalidate();
}

// Connects the window to another plan, or to none with null, and refreshes what depends on the
// plan: preset columns, fields and the assign action.
void TfrmStyle::SetPlanForm(TfrmPlan *plan)
{
    if (plan == m_plan)
        return;
    // Ends the watch on the previous plan, whose later closing must not clear the new one.
    disconnect(m_planGone);
    m_plan = plan;
    m_groups->SetDocument(plan ? &plan->BarDocument() : nullptr);
    // A closed plan window's document is gone before the pointer is cleared: let go at once.
    if (plan)
        m_planGone = connect(plan, &QObject::destroyed, this, [this] {
            // Comes first because the refreshes below use m_plan whenever it is set, and the plan
            // is being destroyed at this moment.
            m_plan = nullptr;
            m_groups->SetDocument(nullptr);
            FillPresetColumns();
            ShowStyle();
            UpdateActions();
        });
    FillPresetColumns();
    ShowStyle();
    UpdateActions();
}

// Assigns the selected style to the selected bars of the active layer or, if there are none, to
// the main bar of the chart's current row.
void TfrmStyle::ApplyStyle()
{
    // Checked here as well as in UpdateActions, because a double click in the list comes here
    // without passing through the action.
    if (!m_style || !m_plan || m_plan->BarDocument().IsReadOnly())
        return;
    TKX_BarDocument &document = m_plan->BarDocument();
    std::vector<TKX_BarNode *> bars;
    if (TKX_CalendarLayer *layer = document.GetActiveLayer()) {
        TKX_BarNodeItems &items = layer->Bars();
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Selected)
                bars.push_back(items.GetItem(i));
    }
    // With no bar selected and no main bar in the current row, the list stays empty.
    if (bars.empty())
        if (TKX_CalendarRow *row = m_plan->Chart().TableCoupling().CurrentRowObject())
            if (TKX_BarNode *bar = row->GetMainBar())
                bars.push_back(bar);
    // The function supplies a default start date for a bar, worked out from the bar's row in its
    // layer. A bar without a layer passes a null row.
    ApplyStyleToBars(document, *m_style, bars, [&document](TKX_BarNode &bar) {
        TKX_CalendarLayer *layer = bar.GetLayer();
        return document.Chart().Interaction().DefaultStartDate(layer ? layer->GetRow(bar.Row) : nullptr);
    });
    m_plan->Chart().Invalidate();
}
