/*
 * Shows the bookmarks of the attached plan as an editable tree in a tool window, where the user
 * can rename, move, add and delete them or jump to them. The records come from the plan's bookmark
 * table through a table model; a callback set in Bind reloads the tree when that table is filled
 * again, and Unbind takes it away. A record's "Typ" decides which editor its value gets, how the
 * value is shown and parsed, and which bookmark list it belongs to. Cell edits pass as text
 * through the value column's Parse, while adding and deleting work on the document itself inside
 * RunPlanEdit.
 */
#include "shell/ui/frm_bookmarks.h"

#include "document/plan/bar_document.h"
#include "document/plan/col_book_list.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/memory_table_model.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_zoom.h"

#include <QAction>
#include <QContextMenuEvent>
#include "foundation/ui/typed_date_edit.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <set>

namespace
{
using Kind = TKX_MemTableModel::ColumnKind;
using BT = TKX_PlanToolTables;

QString OutsideFrameText(const QString &entered)
{
    // Shared by the new-bookmark dialog and the value cell, so both refuse a day in the same
    // words; the text is quoted as entered, not reformatted.
    return QStringLiteral("Datum <%1> liegt außerhalb des Projektzeitrahmens !!!").arg(entered);
}

// A caption without its accelerator marks.
QString PlainCaption(const QString &caption)
{
    return QString(caption).remove(QLatin1Char('&'));
}

// The icons of the record types: day, row, group, row shown by its title.
std::vector<QIcon> BookmarkIcons()
{
    // The vector is indexed by the record type itself, so each type assigned below must stay under
    // 7. Slots left unassigned hold a null icon.
    std::vector<QIcon> icons(7);
    // A group is a plain box; any other type is a ribbon whose lower edge is notched, rising from
    // y 14 at both corners to y 10 in the middle.
    const auto draw = [](const QColor &color, bool group) {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.setBrush(color);
        if (group)
            painter.drawRect(1, 3, 13, 10);
        else
            painter.drawPolygon(QPolygon({QPoint(4, 1), QPoint(12, 1), QPoint(12, 14), QPoint(8, 10), QPoint(4, 14)}));
        return QIcon(picture);
    };
    icons[BT::btDate] = draw(QColor(0, 128, 255), false);
    icons[BT::btRowByNumber] = draw(QColor(255, 128, 0), false);
    icons[BT::btGroup] = draw(QColor(255, 255, 160), true);
    icons[BT::btRowByTitle] = icons[BT::btRowByNumber];
    return icons;
}
// The editor of a record's value by its type: a date edit for a day, a spin box for a row (1 to
// the plan's rows), text for a row shown by its title. What it holds goes back as the text the
// column's parsing reads, so that the day is checked as a typed one is.
class BookmarkValueDelegate : public QStyledItemDelegate
{
public:
    // Both functions are kept and asked anew each time an editor opens, so the row limit follows a
    // plan that has grown or shrunk since the tree was built.
    BookmarkValueDelegate(std::function<int(const QModelIndex &)> typeOf, std::function<int()> rowCount,
                          QObject *parent)
        : QStyledItemDelegate(parent), m_typeOf(std::move(typeOf)), m_rowCount(std::move(rowCount))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        switch (m_typeOf(index)) {
        case BT::btDate: {
            auto *edit = new TKX_TypedDateEdit(parent);
            edit->setObjectName(QStringLiteral("dbtlBookmarkDateFrom"));
            edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            edit->setCalendarPopup(true);
            return edit;
        }
        case BT::btRowByNumber: {
            auto *edit = new QSpinBox(parent);
            edit->setObjectName(QStringLiteral("dbtlBookmarkRowFrom"));
            // A plan without rows would give the range 1 to 0; the inner maximum keeps it at 1 to
            // 1.
            edit->setRange(1, std::max(1, m_rowCount()));
            return edit;
        }
        default: {
            // The base class may answer null, hence the test before the name is set.
            QWidget *edit = QStyledItemDelegate::createEditor(parent, option, index);
            if (edit)
                edit->setObjectName(QStringLiteral("dbtlBookmarkRowStr"));
            return edit;
        }
        }
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Reads the stored value and not the shown text: a day is stored as a number in text form,
        // which the date editor needs, while the cell displays it as a date. A row text that is no
        // number starts the spin box at 1.
        const QString stored = index.data(TKX_MemTableModel::ValueRole).toString();
        if (auto *date = qobject_cast<TKX_TypedDateEdit *>(editor))
            date->setDate(DateTimeToQDate(StrToFloatSafe(stored)));
        else if (auto *row = qobject_cast<QSpinBox *>(editor))
            row->setValue(StrToIntSafe(stored, 1));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *date = qobject_cast<TKX_TypedDateEdit *>(editor)) {
            // The typed text is read whole now (the cell may be left before the field ends its
            // editing); a refused one keeps the bookmark's date.
            if (date->Commit())
                model->setData(index, date->date().toString(QStringLiteral("dd.MM.yyyy")));
        }
        else if (auto *row = qobject_cast<QSpinBox *>(editor))
            model->setData(index, QString::number(row->value()));
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Maps an index to its record's "Typ"; the delegate itself knows nothing of the table.
    std::function<int(const QModelIndex &)> m_typeOf;
    std::function<int()> m_rowCount;
};

} // namespace

// ---- the new-bookmark dialog ----------------------------------------------------------------------

TfrmNewBookmark::TfrmNewBookmark(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("neues Lesezeichen erzeugen"));
    setObjectName(QStringLiteral("frmNewBookmark"));
    auto *form = new QFormLayout(this);
    edBookmarkCaption = new QLineEdit(this);
    edBookmarkCaption->setObjectName(QStringLiteral("edBookmarkCaption"));
    form->addRow(QStringLiteral("&Bezeichnung"), edBookmarkCaption);
    dedDateFrom = new TKX_TypedDateEdit(this);
    dedDateFrom->setObjectName(QStringLiteral("dedDateFrom"));
    dedDateFrom->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dedDateFrom->setCalendarPopup(true);
    m_dateLabel = new QLabel(QStringLiteral("&Datum"), this);
    m_dateLabel->setBuddy(dedDateFrom);
    form->addRow(m_dateLabel, dedDateFrom);
    sedRowFrom = new QSpinBox(this);
    sedRowFrom->setObjectName(QStringLiteral("sedRowFrom"));
    sedRowFrom->setMinimum(1);
    m_rowLabel = new QLabel(QStringLiteral("&Zeile"), this);
    m_rowLabel->setBuddy(sedRowFrom);
    form->addRow(m_rowLabel, sedRowFrom);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // In row mode the spin box's range is check enough. In date mode a day outside the time frame
    // leaves the dialog open, since accept is not reached.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_mode == RowMode || CheckDate())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Comes last because it shows and hides the fields and labels created above.
    SetMode(RowMode);
}

void TfrmNewBookmark::SetMode(Mode mode)
{
    // Only the visibility changes; the hidden field keeps its value, so the caller has to read
    // Date or Row according to the mode it set.
    m_mode = mode;
    m_rowLabel->setVisible(mode == RowMode);
    sedRowFrom->setVisible(mode == RowMode);
    m_dateLabel->setVisible(mode == DateMode);
    dedDateFrom->setVisible(mode == DateMode);
}

// Sets the starting values and the limits that CheckDate applies later. A date of 0 means no
// limit, as row bookmarks pass it, and leaves the date field as it was.
void TfrmNewBookmark::Preset(const QString &name, TDateTime date, TDateTime latest, int row, int rowCount)
{
    edBookmarkCaption->setText(name);
    m_first = date;
    m_last = latest;
    if (date > 0)
        dedDateFrom->setDate(DateTimeToQDate(date));
    // The maximum must be set before the value, because a spin box cuts a value to its current
    // range: with the default maximum of 99, row 150 of 200 would end up as 99.
    sedRowFrom->setMaximum(std::max(1, rowCount));
    sedRowFrom->setValue(std::max(1, row));
}

QString TfrmNewBookmark::BookmarkName() const
{
    return edBookmarkCaption->text();
}

TDateTime TfrmNewBookmark::Date() const
{
    return QDateToDateTime(dedDateFrom->date());
}

int TfrmNewBookmark::Row() const
{
    return sedRowFrom->value();
}

bool TfrmNewBookmark::CheckDate()
{
    const TDateTime date = Date();
    // The field gives a whole day, so the start is cut to its day: with a start of 45000.5, day
    // 45000 would otherwise be refused. The end needs no cutting: 45010.3 lets day 45010 pass and
    // refuses 45011.
    if ((m_first > 0 && date < std::trunc(m_first)) || (m_last > 0 && date > m_last)) {
        // Taken before the field is set back to the first day, as the warning quotes what the user
        // entered.
        const QString entered = dedDateFrom->text();
        dedDateFrom->setDate(DateTimeToQDate(m_first));
        CurrentPrompt().Tell(pkWarning, OutsideFrameText(entered));
        return false;
    }
    return true;
}

// ---- the tool window -------------------------------------------------------------------------------

TfrmBookmark::TfrmBookmark(QWidget *owner) : TKX_ToolWindow(owner)
{
    setWindowTitle(QStringLiteral("Lesezeichen"));
    // The dialog is run through a replaceable function; NewBookmark treats an empty one like a
    // cancelled dialog.
    ExecNewBookmark = [](TfrmNewBookmark &dialog) { return dialog.exec() == QDialog::Accepted; };
    CreateControls();
    // The main window gives the width; a floating window starts this high.
    resize(width(), 400);
    // Bind works on the model, the tree and the actions, so the controls have to exist before any
    // plan is attached.
    AttachPlan(nullptr);
}

TfrmBookmark::~TfrmBookmark()
{
    // The callback set in Bind captures this window and must be gone from the plan's tables before
    // the window is.
    AttachPlan(nullptr);
    // The table belongs to the plan window's tool tables, while the model, a child object,
    // outlives this destructor's body; it must not keep the pointer.
    m_model->SetTable(nullptr);
}

TDateTime TfrmBookmark::DayOfValue(int recNo) const
{
    // The value cell holds the day as a number in text form; a moved bookmark's day is there
    // before the table is filled again.
    return StrToFloatSafe(FieldAt(recNo, "Wert").toString());
}

QVariant TfrmBookmark::FieldAt(int recNo, const char *field) const
{
    // Without a table the answer is an invalid variant, which reads as 0 or as empty text, so
    // callers need no check of their own.
    const TKX_MemTable *table = m_model->Table();
    return table ? table->ValueAt(recNo, table->FieldIndex(QLatin1String(field))) : QVariant();
}

void TfrmBookmark::CreateControls()
{
    acNewBookmarkRow = new QAction(QStringLiteral("Neues &Zeilen-Lesezeichen"), this);
    acNewBookmarkRow->setObjectName(QStringLiteral("acNewBookmarkRow"));
    acNewBookmarkCol = new QAction(QStringLiteral("Neues &Spalten-Lesezeichen"), this);
    acNewBookmarkCol->setObjectName(QStringLiteral("acNewBookmarkCol"));
    acDelBookmark = new QAction(QStringLiteral("Lesezeichen &löschen"), this);
    acDelBookmark->setObjectName(QStringLiteral("acDelBookmark"));
    acJumpBookmark = new QAction(QStringLiteral("zum Lesezeichen &springen"), this);
    acJumpBookmark->setObjectName(QStringLiteral("acJumpBookmark"));
    connect(acNewBookmarkRow, &QAction::triggered, this, [this] { NewBookmark(true); });
    connect(acNewBookmarkCol, &QAction::triggered, this, [this] { NewBookmark(false); });
    connect(acDelBookmark, &QAction::triggered, this, &TfrmBookmark::DeleteBookmarks);
    connect(acJumpBookmark, &QAction::triggered, this, &TfrmBookmark::JumpToBookmarks);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(QStringLiteral("Bookmark"), this);
    bar->setObjectName(QStringLiteral("tbBookmark"));
    // A split button: a click on it creates a row bookmark, its arrow opens the choice between row
    // and column. The actions are the same objects as in the context menu, so enabling one takes
    // effect in both places.
    auto *newButton = new QToolButton(bar);
    newButton->setDefaultAction(acNewBookmarkRow);
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *newMenu = new QMenu(newButton);
    newMenu->addActions({acNewBookmarkRow, acNewBookmarkCol});
    newButton->setMenu(newMenu);
    bar->addWidget(newButton);
    bar->addAction(acDelBookmark);
    bar->addSeparator();
    bar->addAction(acJumpBookmark);
    layout->addWidget(bar);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("bpopBookmark2"));
    m_popup->addAction(acJumpBookmark);
    m_popup->addSeparator();
    m_popup->addActions({acNewBookmarkCol, acNewBookmarkRow});
    m_popup->addSeparator();
    m_popup->addAction(acDelBookmark);

    m_model = new TKX_MemTableModel(this);
    m_model->SetTree(QStringLiteral("ID"), QStringLiteral("ParentID"));
    TKX_MemTableModel::Column name{QStringLiteral("Caption"), QStringLiteral("Lesezeichen"), Kind::Text, true};
    // Groups only hold the bookmarks together and cannot be renamed. Whether the plan is writable
    // is asked at each call, not once when the column is built.
    name.EditableAt = [this](int recNo) { return FieldAt(recNo, "Typ").toInt() != BT::btGroup && PlanWritable(); };
    TKX_MemTableModel::Column value{QStringLiteral("Wert"), QStringLiteral("Wert"), Kind::Text, true};
    value.EditableAt = name.EditableAt;
    // Turns the stored text into what the cell shows: a day number becomes a date, rows and titles
    // stay as they are, and a group's cell is empty.
    value.Text = [this](int recNo, const QVariant &stored) -> QString {
        switch (FieldAt(recNo, "Typ").toInt()) {
        case BT::btDate:
            return DateTimeToStr(StrToFloatSafe(stored.toString()));
        case BT::btRowByNumber:
        case BT::btRowByTitle:
            return stored.toString();
        default:
            return QString();
        }
    };
    // Turns the entered text into the stored form; an empty optional refuses the entry, so the old
    // value stays. The delegate's editors and typed text both arrive here, which makes this the
    // one place where limits are checked.
    value.Parse = [this](int recNo, const QVariant &entered) -> std::optional<QVariant> {
        const QString text = entered.toString().trimmed();
        switch (FieldAt(recNo, "Typ").toInt()) {
        case BT::btDate: {
            const std::optional<TDateTime> date = TryStrToDate(text);
            if (!date)
                return std::nullopt;
            TfrmPlan *plan = AttachedPlan();
            // A day outside the time frame is refused with a warning the first time and
            // remembered. Entering the same day again matches m_refusedDate, skips the range check
            // and is stored; a different outside day is warned about afresh.
            if (plan && *date != m_refusedDate &&
                (*date < std::trunc(plan->PlanHeader().StartDate()) || *date > plan->PlanHeader().EndDate())) {
                m_refusedDate = *date;
                CurrentPrompt().Tell(pkWarning, OutsideFrameText(text));
                return std::nullopt;
            }
            // An accepted day clears the memory, -1 standing for none, so a day refused earlier
            // brings its warning again.
            m_refusedDate = -1;
            // Fifteen significant digits keep a fraction of the day: with the default of six,
            // 45000.75 would be stored as 45000.8.
            return QString::number(*date, 'g', 15);
        }
        case BT::btRowByNumber: {
            // Text that is no number becomes 0 and fails the lower limit. In a plan of 40 rows, 1
            // to 40 pass and 41 is refused.
            const int row = StrToIntSafe(text, 0);
            TKX_BarDocument *document = Document();
            if (row < 1 || !document || row > document->RowCount())
                return std::nullopt;
            return QString::number(row);
        }
        default:
            return text;
        }
    };
    m_model->SetColumns({name, value});
    m_model->SetIcons(QStringLiteral("Typ"), BookmarkIcons());
    // The model writes cell edits itself, so it is given a runner with their caption, much as
    // adding and deleting name theirs to RunPlanEdit.
    m_model->SetEditRunner(PlanEditRunner(QStringLiteral("Lesezeichen ändern")));

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("dbtlBookmark"));
    m_tree->setModel(m_model);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click is left out on purpose of the edit triggers, as it jumps to the bookmark; a
    // click on a selected cell or the edit key opens the editor.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    m_tree->header()->setDefaultAlignment(Qt::AlignLeft);
    m_tree->setItemDelegateForColumn(
        colValue, new BookmarkValueDelegate(
                      [this](const QModelIndex &index) { return FieldAt(m_model->RecordOf(index), "Typ").toInt(); },
                      [this] {
                          TKX_BarDocument *document = Document();
                          return document ? document->RowCount() : 1;
                      },
                      m_tree));
    layout->addWidget(m_tree, 1);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would listen to the wrong one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmBookmark::SelectionChanged);
    // An edit still open is ended before the jump reads the records, and the attached plan is
    // looked up only after that.
    connect(m_tree, &QTreeView::doubleClicked, this, [this] {
        EndEditActivePlan();
        if (AttachedPlan())
            JumpToBookmarks();
    });
}

void TfrmBookmark::Unbind(TfrmPlan &window)
{
    // Without this the plan left behind would go on calling this window whenever its bookmark
    // table is filled.
    window.ToolTables().OnBookmarkTableFilled = nullptr;
}

void TfrmBookmark::Bind(TfrmPlan *window)
{
    // Stays null when no plan is attached, which empties the tree.
    TKX_MemTable *table = nullptr;
    if (window) {
        TKX_PlanToolTables &tables = window->ToolTables();
        table = &tables.BookmarkTable();
        tables.OnBookmarkTableFilled = [this] { TableFilled(); };
    }
    m_model->SetTable(table);
    // Called by hand because the table may have been filled before the callback was set.
    TableFilled();
    const bool writable = PlanWritable();
    acNewBookmarkRow->setEnabled(writable);
    acNewBookmarkCol->setEnabled(writable);
    // A day refused in the previous plan must not slip past the range check in this one.
    m_refusedDate = -1;
}

void TfrmBookmark::TableFilled()
{
    // After each reload the tree is opened fully, so a group the user had closed opens again, and
    // the actions are then set by the selection that is left.
    m_model->Reload();
    m_tree->expandAll();
    SelectionChanged();
}

std::vector<int> TfrmBookmark::SelectedRecords() const
{
    // The selection lists every cell, so three selected rows of two columns give six indexes; the
    // set reduces them to three records in ascending order. Groups are left out, and with only a
    // group selected the result is empty.
    std::set<int> records;
    for (const QModelIndex &index : m_tree->selectionModel()->selectedIndexes()) {
        const int recNo = m_model->RecordOf(index);
        if (recNo >= 0 && FieldAt(recNo, "Typ").toInt() != BT::btGroup)
            records.insert(recNo);
    }
    return {records.begin(), records.end()};
}

void TfrmBookmark::SelectionChanged()
{
    const bool any = !SelectedRecords().empty();
    // Deleting needs a writable plan, whereas jumping changes nothing in it and needs only an
    // attached one.
    acDelBookmark->setEnabled(any && PlanWritable());
    acJumpBookmark->setEnabled(any && AttachedPlan());
}

void TfrmBookmark::SelectBookmarks(const QStringList &names)
{
    // Replaces the current selection. Captions need not be unique: each bookmark bearing one of
    // the names is selected, and names not found are passed over.
    m_tree->selectionModel()->clearSelection();
    const TKX_MemTable *table = m_model->Table();
    if (!table)
        return;
    for (int r = 0; r < table->RecordCount(); ++r)
        if (names.contains(FieldAt(r, "Caption").toString()) && FieldAt(r, "Typ").toInt() != BT::btGroup)
            m_tree->selectionModel()->select(m_model->IndexOfRecord(r),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmBookmark::NewBookmark(bool rowBookmark)
{
    TKX_BarDocument *document = Document();
    TfrmPlan *plan = AttachedPlan();
    if (!document || !plan || document->IsReadOnly())
        return;
    // On the heap as this window's child: should the window go while the dialog runs, the dialog
    // goes with it instead of being freed from under its event loop, and nothing more is done.
    TKX_GuardedDialog<TfrmNewBookmark> dialog(this);
    dialog->SetMode(rowBookmark ? TfrmNewBookmark::RowMode : TfrmNewBookmark::DateMode);
    // The action's caption, without its accelerator mark, is the proposed name: "Neues
    // &Zeilen-Lesezeichen" gives "Neues Zeilen-Lesezeichen".
    const QAction *action = rowBookmark ? acNewBookmarkRow : acNewBookmarkCol;
    if (rowBookmark)
        dialog->Preset(PlainCaption(action->text()), 0, 0, 1, document->RowCount());
    else
        dialog->Preset(PlainCaption(action->text()), plan->PlanHeader().StartDate(),
                       plan->PlanHeader().EndDate(), 1, document->RowCount());
    // While the dialog runs, the window may go or another plan be attached. Gone has to be asked
    // before Document, which would otherwise be called on a destroyed window; a changed document
    // ends the work too, as the pointer taken above may no longer hold.
    if (!ExecNewBookmark || !ExecNewBookmark(*dialog) || dialog.Gone() || Document() != document)
        return;
    RunPlanEdit(rowBookmark ? QStringLiteral("Zeilen-Lesezeichen erstellen")
                            : QStringLiteral("Spalten-Lesezeichen erstellen"),
                [&] {
                    if (rowBookmark) {
                        // The row is given as both first and last, so the bookmark covers a single
                        // row; the column bookmark below does the same with its day. AddBookmark's
                        // answer is passed on as the result of the edit.
                        TKX_RowBookList &rows = document->RowBookMarks();
                        return rows.AddBookmark(dialog->BookmarkName(), dialog->Row(), dialog->Row(),
                                                rows.DefaultColor, false);
                    }
                    TKX_ColBookList &dates = document->ColBookMarks();
                    return dates.AddBookmark(dialog->BookmarkName(), dates.DefaultColor, dialog->Date(),
                                             dialog->Date(), false);
                });
}

void TfrmBookmark::DeleteBookmarks()
{
    TKX_BarDocument *document = Document();
    if (!document || document->IsReadOnly())
        return;
    const std::vector<int> records = SelectedRecords();
    if (records.empty())
        return;
    // The days and rows are read out before anything is deleted, because record numbers hold only
    // for the table as it is now filled, and a deletion may lead to its being filled again.
    std::vector<TDateTime> days;
    std::vector<int> rows;
    for (int recNo : records) {
        switch (FieldAt(recNo, "Typ").toInt()) {
        case BT::btDate:
            days.push_back(DayOfValue(recNo));
            break;
        case BT::btRowByNumber:
            rows.push_back(FieldAt(recNo, "RowNum").toInt());
            break;
        case BT::btRowByTitle:
            rows.push_back(document->FindRowByTitle(FieldAt(recNo, "Wert").toString()));
            break;
        default:
            break;
        }
    }
    QString question;
    if (records.size() == 1) {
        const QString name = FieldAt(records.front(), "Caption").toString();
        // With a single record, an empty list of days means that it is a row bookmark.
        question = days.empty() ? QStringLiteral("Wollen Sie das Zeilen-Lesezeichen <%1> wirklich löschen?").arg(name)
                                : QStringLiteral("Wollen Sie das Spalten-Lesezeichen <%1> wirklich löschen?").arg(name);
    } else {
        question = QStringLiteral("Wollen Sie die %1 ausgewählten Lesezeichen wirklich löschen?").arg(records.size());
    }
    // No is the default answer, and anything but Yes leaves the plan unchanged.
    if (CurrentPrompt().Ask(pkConfirmation, question, pbYes | pbNo, prNo) != prYes)
        return;
    RunPlanEdit(QStringLiteral("Lesezeichen löschen"), [&] {
        for (TDateTime day : days)
            document->ColBookMarks().DeleteAt(day);
        // A title search that found no row can leave a number below 1 in the list; such entries
        // are skipped.
        for (int row : rows)
            if (row > 0)
                document->RowBookMarks().DeleteAt(row);
        return true;
    });
}

void TfrmBookmark::JumpToBookmarks()
{
    TKX_BarDocument *document = Document();
    TfrmPlan *plan = AttachedPlan();
    if (!document || !plan)
        return;
    // The targets are gathered in two temporary lists, so the document's own bookmarks stay
    // untouched and a read-only plan can be used as well. The lists live only until this method
    // returns.
    TKX_ColBookList dates(document);
    TKX_RowBookList rows(document);
    dates.Quiet = true;
    rows.Quiet = true;
    for (int recNo : SelectedRecords()) {
        switch (FieldAt(recNo, "Typ").toInt()) {
        case BT::btDate: {
            const TDateTime day = DayOfValue(recNo);
            dates.AddBookmark(QString(), dates.DefaultColor, day, day, true);
            break;
        }
        case BT::btRowByNumber: {
            const int row = StrToIntSafe(FieldAt(recNo, "Wert").toString(), 0);
            rows.AddBookmark(QString(), row, row, rows.DefaultColor, true);
            break;
        }
        case BT::btRowByTitle: {
            // The title is looked up at each jump, so the target follows the titled row when it
            // has moved.
            const int row = document->FindRowByTitle(FieldAt(recNo, "Wert").toString());
            rows.AddBookmark(QString(), row, row, rows.DefaultColor, true);
            break;
        }
        default:
            break;
        }
    }
    // Both lists go in one call, so a mixed selection of days and rows is one jump; either list
    // may be empty.
    plan->Chart().Zoom().JumpToBookmarks(&dates, &rows);
}

void TfrmBookmark::contextMenuEvent(QContextMenuEvent *event)
{
    // Opens the menu without waiting for it to close; the chosen action runs through its own
    // connection.
    m_popup->popup(event->globalPos());
}
