/*
 * Shows the plan window's shape table in a grid and the current record in the editors below it.
 * Bind hands the table to the model, and TableFilled reloads the grid after each refill.
 * CurrentRowChanged then moves the table to the grid's row and ShowDetail fills the editors. In
 * the other direction an editor calls ApplyField, which writes the record, has the rows read again
 * and shows the result. The flag m_showing is shared by both directions: while it is set, values
 * put into the editors by code are not written back.
 */
#include "shell/ui/frm_shapes.h"

#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"
#include "platform/mem_table.h"
#include "shell/plan_tool_tables.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/memory_table_model.h"
#include "shell/ui/tool_color_box.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace
{
using Kind = TKX_MemTableModel::ColumnKind;

// Fills a choice box with texts and their stored numbers.
void FillChoices(QComboBox *box, std::initializer_list<std::pair<int, const char *>> entries)
{
    // The number goes in as the item's data, so an entry's place in the list is free; the texts
    // are UTF-8 because of the umlauts.
    for (const auto &[value, text] : entries)
        box->addItem(QString::fromUtf8(text), value);
}
} // namespace

TfrmShape::TfrmShape(QWidget *owner) : TKX_ToolWindow(owner)
{
    // Bind and TableFilled work on the model, the actions and the editors, so CreateControls has
    // to run before the first AttachPlan.
    setWindowTitle(QStringLiteral("Hintergrund"));
    ChooseFont = [this](TKX_Font &font) {
        // The tool window may go while the dialog runs.
        const std::optional<QFont> chosen = ChooseFontGuarded(font.ToQFont(), this);
        // A QFont carries no colour, so the colour of the font passed in is kept; on cancel the
        // font stays untouched and the result is false.
        if (chosen)
            font = TKX_Font::FromQFont(*chosen, font.Color);
        return chosen.has_value();
    };
    CreateControls();
    // The main window gives the width; a floating window starts this high.
    resize(width(), 400);
    AttachPlan(nullptr);
}

TfrmShape::~TfrmShape()
{
    // Detaching belongs here and not in the base class: once this destructor is done, a virtual
    // call no longer reaches this class's Unbind, and the plan would keep a callback to a window
    // that is gone.
    AttachPlan(nullptr);
    // The model is a child object and outlives this destructor's body, so it lets go of the plan's
    // table first.
    m_model->SetTable(nullptr);
}

void TfrmShape::CreateControls()
{
    acCreateShape = new QAction(QStringLiteral("Hintergrund zeichnen"), this);
    acCreateShape->setObjectName(QStringLiteral("acCreateShape"));
    acCreateShape->setCheckable(true);
    acDelShape = new QAction(QStringLiteral("Hintergrund löschen"), this);
    acDelShape->setObjectName(QStringLiteral("acDelShape"));
    // The signal is triggered, not toggled: it comes from the user only. TableFilled and
    // ToggleDrawing can therefore reset the check mark with setChecked without starting
    // ToggleDrawing again.
    connect(acCreateShape, &QAction::triggered, this, &TfrmShape::ToggleDrawing);
    connect(acDelShape, &QAction::triggered, this, &TfrmShape::DeleteShape);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(QStringLiteral("Hintergrund"), this);
    bar->addAction(acCreateShape);
    bar->widgetForAction(acCreateShape)->setObjectName(QStringLiteral("bbCreateShape"));
    bar->addAction(acDelShape);
    layout->addWidget(bar);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("bpopShape"));
    m_popup->addAction(acCreateShape);
    m_popup->addSeparator();
    m_popup->addAction(acDelShape);

    m_model = new TKX_MemTableModel(this);
    // The columns must stand in the order of the Column enum, whose values serve as section and
    // index numbers for the grid.
    m_model->SetColumns({{QStringLiteral("Caption"), QStringLiteral("Bezeichnung"), Kind::Text, true},
                         // Shown and hidden through the shape itself, by the window's toggle.
                         {QStringLiteral("Visible"), QStringLiteral("sichtbar"), Kind::Check, false}});
    // Names are edited in the grid itself and do not pass through ApplyField, so the model gets
    // its own runner for the plan edit, with the same description.
    m_model->SetEditRunner(PlanEditRunner(QStringLiteral("Hintergrund ändern")));
    m_grid = new QTreeView(this);
    m_grid->setObjectName(QStringLiteral("dbgShape"));
    m_grid->setRootIsDecorated(false);
    m_grid->setModel(m_model);
    // Sorted by a click on a header; until then in the plan's order.
    m_grid->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator; it therefore has to stand at
    // -1 before this call.
    m_grid->setSortingEnabled(true);
    m_grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_grid->header()->setStretchLastSection(false);
    // The sections exist only once the grid has its model, so the widths are set after setModel.
    m_grid->header()->setSectionResizeMode(colCaption, QHeaderView::Stretch);
    m_grid->header()->resizeSection(colVisible, 50);
    layout->addWidget(m_grid, 1);
    // The selection model is created by setModel. Giving the grid another model later would
    // replace it, and this connection would have to be made again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmShape::CurrentRowChanged);
    // A cell edit still open in the plan is ended before the click acts. The clicked index is
    // translated to a record, since a sorted grid shows records in another order.
    connect(m_grid, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        EndEditActivePlan();
        if (index.column() == colVisible)
            ToggleVisible(m_model->RecordOf(index));
    });
    connect(m_grid, &QTreeView::doubleClicked, this, [this] {
        EndEditActivePlan();
        TKX_BarDocument *document = Document();
        const int index = CurrentShapeIndex();
        if (document && index >= 0)
            document->Annotations().Shapes().ShowShape(index);
    });

    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("pnlDetail"));
    auto *form = new QFormLayout(m_detail);
    m_title = new QLabel(m_detail);
    m_title->setObjectName(QStringLiteral("tpShapeName"));
    form->addRow(m_title);
    iedColor = new TKX_ToolColorBox(m_detail);
    iedColor->setObjectName(QStringLiteral("iedColor"));
    // Evaluated at the time of asking, so the seed follows the current row; without a shape it is
    // -1.
    iedColor->SeedColor = [this] { return CurrentShape() ? CurrentShape()->Color() : TColor(-1); };
    connect(iedColor, &TKX_ToolColorBox::ValueChosen, this,
            [this](TColor color) { ApplyField(QStringLiteral("Color"), int(color)); });
    form->addRow(QStringLiteral("Farbe"), iedColor);
    iedPaintOrder = new QComboBox(m_detail);
    iedPaintOrder->setObjectName(QStringLiteral("iedPaintOrder"));
    FillChoices(iedPaintOrder, {{0, "im Hintergrund"}, {1, "im Vordergrund (transparent)"}});
    form->addRow(QStringLiteral("Anzeige"), iedPaintOrder);
    sedRowFrom = new QSpinBox(m_detail);
    sedRowFrom->setObjectName(QStringLiteral("sedRowFrom"));
    sedRowTo = new QSpinBox(m_detail);
    sedRowTo->setObjectName(QStringLiteral("sedRowTo"));
    // With hierarchically numbered rows the rows go by their titles; the spin boxes keep only
    // their buttons.
    edRowFrom = new QLineEdit(m_detail);
    edRowFrom->setObjectName(QStringLiteral("edRowFrom"));
    edRowTo = new QLineEdit(m_detail);
    edRowTo->setObjectName(QStringLiteral("edRowTo"));
    const auto rowLine = [this](QLineEdit *title, QSpinBox *spin) {
        // The pattern only limits the characters: "1.2" passes, but so do an empty text and
        // "1..2". Whether a row has that title is decided in ApplyRowTitle. The edit owns its
        // validator.
        title->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), title));
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(title, 1);
        line->addWidget(spin);
        return line;
    };
    form->addRow(QStringLiteral("Zeile von"), rowLine(edRowFrom, sedRowFrom));
    form->addRow(QStringLiteral("Zeile bis"), rowLine(edRowTo, sedRowTo));
    cedUseAllRows = new QCheckBox(QStringLiteral("Alle"), m_detail);
    cedUseAllRows->setObjectName(QStringLiteral("cedUseAllRows"));
    form->addRow(cedUseAllRows);
    dedDateFrom = new QDateEdit(m_detail);
    dedDateFrom->setObjectName(QStringLiteral("dedDateFrom"));
    dedDateTo = new QDateEdit(m_detail);
    dedDateTo->setObjectName(QStringLiteral("dedDateTo"));
    for (QDateEdit *edit : {dedDateFrom, dedDateTo}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    form->addRow(QStringLiteral("Datum von"), dedDateFrom);
    form->addRow(QStringLiteral("Datum bis"), dedDateTo);
    form->addRow(new QLabel(QStringLiteral("Überschrift"), m_detail));
    cedShowCaption = new QCheckBox(QStringLiteral("Anzeigen"), m_detail);
    cedShowCaption->setObjectName(QStringLiteral("cedShowCaption"));
    form->addRow(cedShowCaption);
    bedFont = new QPushButton(QStringLiteral("Schriftart"), m_detail);
    bedFont->setObjectName(QStringLiteral("bedFont"));
    form->addRow(QStringLiteral("Schriftart"), bedFont);
    iedHAlignment = new QComboBox(m_detail);
    iedHAlignment->setObjectName(QStringLiteral("iedHAlignment"));
    FillChoices(iedHAlignment, {{0, "linksbündig"}, {1, "zentriert"}, {2, "rechtsbündig"}});
    form->addRow(QStringLiteral("Horiz. Position"), iedHAlignment);
    iedVAlignment = new QComboBox(m_detail);
    iedVAlignment->setObjectName(QStringLiteral("iedVAlignment"));
    // Number and place differ here: the stored 4 ("unten") is the entry at index 2. Reading and
    // writing must therefore go through findData and currentData, never through the index.
    FillChoices(iedVAlignment, {{3, "oben"}, {1, "zentriert"}, {4, "unten"}});
    form->addRow(QStringLiteral("Vert. Position"), iedVAlignment);
    layout->addWidget(m_detail);

    const auto choice = [this](QComboBox *box, const QString &field) {
        // The signal activated comes only when the user picks an entry, so setCurrentIndex in
        // ShowDetail does not lead back to ApplyField.
        connect(box, &QComboBox::activated, this, [this, box, field] { ApplyField(field, box->currentData()); });
    };
    choice(iedPaintOrder, QStringLiteral("PaintOrder"));
    choice(iedHAlignment, QStringLiteral("HAlignment"));
    choice(iedVAlignment, QStringLiteral("VAlignment"));
    // Unlike activated, valueChanged also comes when code sets the value or narrows the range;
    // m_showing is what keeps those changes out of the table. The same holds for the toggled
    // signals of the check boxes.
    connect(sedRowFrom, &QSpinBox::valueChanged, this, [this](int row) { ApplyField(QStringLiteral("RowFrom"), row); });
    connect(sedRowTo, &QSpinBox::valueChanged, this, [this](int row) { ApplyField(QStringLiteral("RowTo"), row); });
    connect(edRowFrom, &QLineEdit::editingFinished, this, [this] { ApplyRowTitle(edRowFrom, QStringLiteral("RowFrom")); });
    connect(edRowTo, &QLineEdit::editingFinished, this, [this] { ApplyRowTitle(edRowTo, QStringLiteral("RowTo")); });
    connect(cedUseAllRows, &QCheckBox::toggled, this, [this](bool on) { ApplyField(QStringLiteral("UseAllRows"), on); });
    connect(bedFont, &QPushButton::clicked, this, [this] {
        TKX_MemTable *table = m_model->Table();
        if (!table || table->RecNo() < 0 || !ChooseFont)
            return;
        TKX_Font font;
        TextToFont(font, table->AsString(QStringLiteral("FontStr")));
        // The pointer is tested after ChooseFont has returned; until then no member may be used,
        // because ApplyField would run on a deleted window.
        const QPointer<TfrmShape> self(this);
        if (ChooseFont(font) && self)
            ApplyField(QStringLiteral("FontStr"), FontToText(font));
    });
    connect(cedShowCaption, &QCheckBox::toggled, this,
            [this](bool on) { ApplyField(QStringLiteral("ShowCaption"), on); });
    // The days are taken when their edit is left.
    connect(dedDateFrom, &QDateEdit::editingFinished, this,
            [this] { ApplyField(QStringLiteral("DateFrom"), QDateToDateTime(dedDateFrom->date())); });
    connect(dedDateTo, &QDateEdit::editingFinished, this,
            [this] { ApplyField(QStringLiteral("DateTo"), QDateToDateTime(dedDateTo->date())); });
}

void TfrmShape::Unbind(TfrmPlan &window)
{
    // The callback holds a bare pointer to this tool window. Clearing it stops a plan that is no
    // longer attached from refilling the grid.
    window.ToolTables().OnShapeTableFilled = nullptr;
}

void TfrmShape::Bind(TfrmPlan *window)
{
    // Without a window the table stays null, and the same path through SetTable and TableFilled
    // empties the grid and locks the editors.
    TKX_MemTable *table = nullptr;
    if (window) {
        TKX_PlanToolTables &tables = window->ToolTables();
        table = &tables.ShapeTable();
        tables.OnShapeTableFilled = [this] { TableFilled(); };
        // Narrowing a range can change the value: a box standing at 40 jumps to 25 when the new
        // plan has 25 rows, and sends valueChanged. The model gets its new table only further
        // down, so that value must not be written.
        m_showing = true;
        // Rows count from 1; the lower bound of 1 for the maximum keeps the range valid for a plan
        // without rows.
        sedRowFrom->setRange(1, std::max(1, window->BarDocument().RowCount()));
        sedRowTo->setRange(1, std::max(1, window->BarDocument().RowCount()));
        for (QDateEdit *edit : {dedDateFrom, dedDateTo})
            edit->setDateRange(DateTimeToQDate(window->PlanHeader().StartDate()),
                               DateTimeToQDate(window->PlanHeader().EndDate()));
        m_showing = false;
    }
    m_model->SetTable(table);
    // The table may have been filled before the callback was set, so its present content is shown
    // right away.
    TableFilled();
}

void TfrmShape::TableFilled()
{
    TKX_MemTable *table = m_model->Table();
    // The grid is reloaded first, because the record looked up below has to be translated to an
    // index of the new rows.
    m_model->Reload();
    // A shape drawn (or any change of the list) ends the drawing.
    acCreateShape->setChecked(false);
    // Besides the standard colours the list offers those the plan's shapes already use, so one
    // shape's colour can be picked for another.
    iedColor->FillStandard();
    if (table) {
        for (int r = 0; r < table->RecordCount(); ++r)
            iedColor->AddColor(TColor(table->ValueAt(r, table->FieldIndex(QStringLiteral("Color"))).toInt()));
        // The table's current record stays the current row.
        if (table->RecNo() >= 0)
            m_grid->setCurrentIndex(m_model->IndexOfRecord(table->RecNo(), colCaption));
    }
    // Three cases: a plan that can't be written hides the detail panel and locks everything; a
    // writable one without shapes allows drawing only; with at least one shape the list and
    // deletion are open too.
    const bool writable = PlanWritable();
    const bool records = table && table->RecordCount() > 0;
    acCreateShape->setEnabled(writable);
    acDelShape->setEnabled(writable && records);
    m_grid->setEnabled(writable && records);
    m_detail->setVisible(writable);
    // Called directly, because the grid reports no change when the current index stays the same,
    // while the record behind it may have new values.
    CurrentRowChanged();
}

int TfrmShape::CurrentShapeIndex() const
{
    const TKX_MemTable *table = m_model->Table();
    // The grid's row is not the record number once the list is sorted, so the model translates it.
    const int recNo = m_model->RecordOf(m_grid->currentIndex());
    if (!table || recNo < 0)
        return -1;
    // The field ID holds the shape's index in the document's shape list, which is what GetItem,
    // ShowShape and DeleteShape take. The result is -1 when no row is current.
    return table->ValueAt(recNo, table->FieldIndex(QStringLiteral("ID"))).toInt();
}

TKX_Shape *TfrmShape::CurrentShape() const
{
    // The shape is looked up on each call and not kept, so changes to the list can't leave an old
    // pointer behind in this window.
    TKX_BarDocument *document = Document();
    const int index = CurrentShapeIndex();
    return document && index >= 0 ? document->Annotations().Shapes().GetItem(index) : nullptr;
}

void TfrmShape::SelectShape(int shapeIndex)
{
    // An index not found in the table leaves the current row as it is.
    const int recNo = m_model->FindRecord(QStringLiteral("ID"), shapeIndex);
    if (recNo >= 0)
        m_grid->setCurrentIndex(m_model->IndexOfRecord(recNo, colCaption));
}

void TfrmShape::CurrentRowChanged()
{
    TKX_MemTable *table = m_model->Table();
    const int recNo = m_model->RecordOf(m_grid->currentIndex());
    const bool editors = table && recNo >= 0 && PlanWritable();
    // The search goes through all levels of children, so labels and the inner parts of the spin
    // boxes are switched along with the editors.
    for (QWidget *editor : m_detail->findChildren<QWidget *>())
        editor->setEnabled(editors);
    // Without a row only the title is cleared; the other editors keep their last values but are
    // disabled.
    if (!table || recNo < 0) {
        m_title->clear();
        return;
    }
    // The table's record follows the grid's row. ShowDetail, the font button and the question in
    // DeleteShape read the table's current record and would otherwise take another shape's values.
    table->MoveTo(recNo);
    m_title->setText(table->AsString(QStringLiteral("Caption")));
    ShowDetail();
}

void TfrmShape::ShowDetail()
{
    TKX_MemTable *table = m_model->Table();
    if (!table || table->RecNo() < 0)
        return;
    // From here to the end of the method no early return may be added, or the editors would stay
    // mute. The flag is no counter either: a nested ShowDetail would clear it too soon.
    m_showing = true;
    iedColor->SetValue(TColor(table->AsInteger(QStringLiteral("Color"))));
    // A stored number that has no entry gives -1, which leaves the box without a choice.
    iedPaintOrder->setCurrentIndex(iedPaintOrder->findData(table->AsInteger(QStringLiteral("PaintOrder"))));
    sedRowFrom->setValue(table->AsInteger(QStringLiteral("RowFrom")));
    sedRowTo->setValue(table->AsInteger(QStringLiteral("RowTo")));
    TKX_BarDocument *document = Document();
    const bool titles = document && document->Chart().Table().HierarchicalNumbering();
    // The spin boxes must have their new values by now, since each title is looked up from the row
    // its spin box shows.
    for (const auto &[title, spin] : {std::pair{edRowFrom, sedRowFrom}, std::pair{edRowTo, sedRowTo}}) {
        title->setVisible(titles);
        spin->setMaximumWidth(titles ? 19 : QWIDGETSIZE_MAX);
        QString text;
        if (titles)
            document->GetRowTitle(spin->value(), text);
        title->setText(text);
    }
    cedUseAllRows->setChecked(table->AsBoolean(QStringLiteral("UseAllRows")));
    dedDateFrom->setDate(DateTimeToQDate(table->AsFloat(QStringLiteral("DateFrom"))));
    dedDateTo->setDate(DateTimeToQDate(table->AsFloat(QStringLiteral("DateTo"))));
    cedShowCaption->setChecked(table->AsBoolean(QStringLiteral("ShowCaption")));
    iedHAlignment->setCurrentIndex(iedHAlignment->findData(table->AsInteger(QStringLiteral("HAlignment"))));
    iedVAlignment->setCurrentIndex(iedVAlignment->findData(table->AsInteger(QStringLiteral("VAlignment"))));
    // The button names the caption's font.
    TKX_Font font;
    TextToFont(font, table->AsString(QStringLiteral("FontStr")));
    // A font named Arial with size 10 gives "Arial, 10".
    bedFont->setText(QStringLiteral("%1, %2").arg(font.Name).arg(font.Size));
    m_showing = false;
}

void TfrmShape::ApplyField(const QString &field, const QVariant &value)
{
    TKX_MemTable *table = m_model->Table();
    // Taken before the write, because refreshing the rows may move the current row; SelectShape
    // uses it to return to the same shape.
    const int shapeIndex = CurrentShapeIndex();
    if (m_showing || !table || !CurrentShape() ||
        !WriteField(*table, field, value, QStringLiteral("Hintergrund ändern")))
        return;
    // The shape may have limited the value (rows and days): the table reads the shapes again.
    if (TfrmPlan *plan = AttachedPlan()) {
        plan->ToolTables().RefreshShapeRows();
        plan->Chart().Invalidate();
    }
    SelectShape(shapeIndex);
    // Needed even when the row has not changed: the editor may show the value typed while the
    // record holds the limited one.
    ShowDetail();
}

void TfrmShape::ApplyRowTitle(QLineEdit *edit, const QString &field)
{
    TKX_BarDocument *document = Document();
    // A hidden title edit means the rows go by number and the spin box is in charge, so its text
    // is not taken.
    if (m_showing || !document || !CurrentShape() || !edit->isVisible())
        return;
    // A title that names no row is dropped: the rows as they are show again.
    const int row = document->FindRowByTitle(edit->text().trimmed());
    if (row < 0) {
        ShowDetail();
        return;
    }
    ApplyField(field, row);
}

void TfrmShape::ToggleVisible(int recNo)
{
    TKX_MemTable *table = m_model->Table();
    TKX_BarDocument *document = Document();
    if (!table || !document || recNo < 0 || !PlanWritable())
        return;
    // Works on the clicked record, given by its number, and not on the grid's current row.
    const int index = table->ValueAt(recNo, table->FieldIndex(QStringLiteral("ID"))).toInt();
    TKX_Shape *shape = document->Annotations().Shapes().GetItem(index);
    if (!shape)
        return;
    const bool visible = !shape->Visible();
    RunPlanEdit(visible ? QStringLiteral("Hintergrund anzeigen") : QStringLiteral("Hintergrund ausblenden"), [&] {
        shape->SetVisible(visible);
        return true;
    });
    table->MoveTo(recNo);
    // The value is read back from the shape instead of using the wanted one, so the check mark
    // shows the state the shape really has after the edit.
    table->SetValue(QStringLiteral("Visible"), shape->Visible());
    // Only a table that is in the edit state has something to post.
    if (table->GetState() == TKX_MemTable::dsEdit)
        table->Post();
    m_model->RecordChanged(recNo);
    if (TfrmPlan *plan = AttachedPlan())
        plan->Chart().Invalidate();
}

void TfrmShape::DeleteShape()
{
    TKX_BarDocument *document = Document();
    const int index = CurrentShapeIndex();
    if (!document || index < 0 || !PlanWritable())
        return;
    // The name comes from the table's current record, which CurrentRowChanged keeps on the grid's
    // row; so the question names the shape that index stands for.
    const QString caption = m_model->Table()->AsString(QStringLiteral("Caption"));
    // No is the preset answer, and any answer other than Yes leaves the shape in place.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie den Hintergrund <%1> wirklich löschen?").arg(caption),
                            pbYes | pbNo, prNo) != prYes)
        return;
    RunPlanEdit(QStringLiteral("Hintergrund löschen"), [&] {
        document->Annotations().Shapes().DeleteShape(index);
        return true;
    });
}

void TfrmShape::ToggleDrawing(bool on)
{
    TfrmPlan *plan = AttachedPlan();
    // The click has already checked the action, so the mark is taken back when no drawing can
    // start.
    if (!plan || !PlanWritable()) {
        acCreateShape->setChecked(false);
        return;
    }
    const TKX_ChartInputState &input = plan->Chart().Input();
    // The chart only offers a switch-over, so it is called just when the wanted state differs from
    // the current one. If the shape tool is already on and "on" is true, a call would end the
    // drawing instead.
    if (on != (input.Mode == TKX_ChartEditMode::ShapeTool))
        plan->Chart().TableCoupling().ToggleCreateShapeMode();
}

void TfrmShape::contextMenuEvent(QContextMenuEvent *event)
{
    // The call returns at once and the menu stays open by itself, which is why it is a member and
    // not a local object.
    m_popup->popup(event->globalPos());
}
