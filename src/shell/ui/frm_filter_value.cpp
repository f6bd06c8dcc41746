/*
 * Copies a filter's conditions into an in-memory table, shows that table in a grid and puts the
 * typed values back when Ok is clicked. SetFilter loads the table and FillGrid draws it; after
 * that each edit runs from the grid cell into the table, and WriteValues carries the table into
 * the filter. The table is sorted by Position, so a grid row number is a table row number but not
 * the condition's place in the filter; the Index field keeps that place for the way back. The
 * filter is held by pointer and must outlive the dialog's use of it.
 */
#include "shell/ui/frm_filter_value.h"

#include "document/styles/filter_field.h"
#include "document/styles/filter_file.h"
#include "shell/ui/dialog_parts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// Grid columns; the asking flag stays in the table only.
enum GridColumn { colFieldName, colCondition, colValue, colAndOr, colCount };

// Grey marks the cells that cannot be typed into; FillGrid gives editable ones white.
const QColor kFixedBackground(0xDD, 0xDD, 0xDD);

// The caption for a stored code, or an empty string when the code lies outside the list, so a
// condition with an odd operator still gets a row.
QString CaptionAt(const QStringList &captions, int index)
{
    return index >= 0 && index < captions.size() ? captions.at(index) : QString();
}
} // namespace

TfrmFilterValue::TfrmFilterValue(QWidget *parent)
    : QDialog(parent),
      m_table({{QStringLiteral("ID"), TKX_FieldType::AutoInc},
               {QStringLiteral("Index"), TKX_FieldType::Integer},
               {QStringLiteral("IndexPF"), TKX_FieldType::String, 30},
               {QStringLiteral("Position"), TKX_FieldType::Integer},
               {QStringLiteral("Bedingung"), TKX_FieldType::String, 30},
               {QStringLiteral("Value"), TKX_FieldType::String, 60},
               {QStringLiteral("AndOr"), TKX_FieldType::String, 10},
               {QStringLiteral("VarField"), TKX_FieldType::Boolean}})
{
    setObjectName(QStringLiteral("frmFilterValue"));
    setWindowTitle(QStringLiteral("Filterwerte erfassen"));
    m_table.Open();
    // The sort makes table rows come out in position order, whatever order SetFilter appends them
    // in.
    m_table.SetIndexFields({QStringLiteral("Position")});

    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Bitte geben Sie in die Spalte \"Wert\" die gewünschten Filterwerte ein "
                                           "und aktivieren Sie den Filter mit OK. "),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_grid = new QTableWidget(0, colCount, this);
    m_grid->setObjectName(QStringLiteral("grdFilterValue"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Feldname"), QStringLiteral("Bedingung"), QStringLiteral("Wert"), QStringLiteral("und/oder")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(colValue, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    // A typed value goes into the table row at once, so Ok writes what the grid shows.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only value cells are stored back. The row check keeps MoveTo inside the table when the
        // grid has a row without a record.
        if (item->column() != colValue || item->row() >= m_table.RecordCount())
            return;
        // Grid row and table row match because FillGrid draws the table in its sorted order and
        // the edit leaves Position alone.
        m_table.MoveTo(item->row());
        m_table.SetValue(QStringLiteral("Value"), item->text());
        m_table.Post();
    });

    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The values have to be in the filter before accept ends exec, since the caller of Execute
        // may use the filter right away.
        WriteValues();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 300);
}

void TfrmFilterValue::SetFilter(TKX_FilterFile *filter)
{
    // Controls stay disabled while the table is emptied and refilled; the matching EnableControls
    // comes after the last row, also when there is no filter.
    m_table.DisableControls();
    m_table.EmptyTable();
    m_filter = filter;
    if (filter) {
        const QStringList &operators = FilterOperatorCaptions();
        const QStringList &connectors = FilterConnectorCaptions();
        for (int i = 0; i < filter->Count(); ++i) {
            TKX_FilterField *condition = filter->GetField(i);
            // The default goes into the filter's own condition, not just the copy, so it remains
            // after Cancel. It must precede the caption lookup, which would give an empty text for
            // -1.
            if (condition->UndOder < 0)
                condition->UndOder = fcAnd;
            m_table.Append();
            // The place in the filter, not in the grid. With conditions 0 and 1 at positions 2 and
            // 1, grid row 0 carries Index 1, and WriteValues sends its value to condition 1.
            m_table.SetValue(QStringLiteral("Index"), i);
            m_table.SetValue(QStringLiteral("IndexPF"), condition->Spalte);
            m_table.SetValue(QStringLiteral("Position"), condition->Position);
            m_table.SetValue(QStringLiteral("Bedingung"), CaptionAt(operators, condition->Bedingung));
            m_table.SetValue(QStringLiteral("Value"), condition->Value);
            m_table.SetValue(QStringLiteral("AndOr"), CaptionAt(connectors, condition->UndOder));
            m_table.SetValue(QStringLiteral("VarField"), condition->VarField);
            m_table.Post();
        }
    }
    m_table.First();
    m_table.EnableControls();
    FillGrid();
}

void TfrmFilterValue::FillGrid()
{
    // Setting an item emits itemChanged, which would post each value cell back into the table
    // while the grid is still being filled.
    const QSignalBlocker block(m_grid);
    const int rows = m_table.RecordCount();
    m_grid->setRowCount(rows);
    const int fieldName = m_table.FieldIndex(QStringLiteral("IndexPF"));
    const int condition = m_table.FieldIndex(QStringLiteral("Bedingung"));
    const int value = m_table.FieldIndex(QStringLiteral("Value"));
    const int andOr = m_table.FieldIndex(QStringLiteral("AndOr"));
    const int varField = m_table.FieldIndex(QStringLiteral("VarField"));
    for (int row = 0; row < rows; ++row) {
        // VarField alone decides whether the row's value cell can be edited; the other three
        // columns are fixed in each row.
        const bool variable = m_table.ValueAt(row, varField).toBool();
        const struct {
            int column;
            int field;
            bool editable;
        } cells[] = {{colFieldName, fieldName, false},
                     {colCondition, condition, false},
                     {colValue, value, variable},
                     {colAndOr, andOr, false}};
        for (const auto &cell : cells) {
            auto *item = new QTableWidgetItem(m_table.ValueAt(row, cell.field).toString());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (cell.editable)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            item->setBackground(cell.editable ? QColor(Qt::white) : kFixedBackground);
            m_grid->setItem(row, cell.column, item);
        }
    }
    if (rows > 0)
        m_grid->setCurrentCell(0, colValue);
}

// Runs over all rows, so fixed values are written back as they were loaded. It reads the table
// rather than the grid, and a condition that GetField no longer finds is passed over.
void TfrmFilterValue::WriteValues()
{
    if (!m_filter)
        return;
    const int index = m_table.FieldIndex(QStringLiteral("Index"));
    const int value = m_table.FieldIndex(QStringLiteral("Value"));
    for (int row = 0; row < m_table.RecordCount(); ++row) {
        if (TKX_FilterField *condition = m_filter->GetField(m_table.ValueAt(row, index).toInt()))
            condition->Value = m_table.ValueAt(row, value).toString();
    }
}

bool TfrmFilterValue::Execute(TKX_FilterFile &filter, QWidget *parent)
{
    TfrmFilterValue dialog(parent);
    dialog.SetFilter(&filter);
    return dialog.exec() == QDialog::Accepted;
}
