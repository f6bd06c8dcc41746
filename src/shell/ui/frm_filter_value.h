#pragma once

#include "platform/mem_table.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class TKX_FilterFile;

// The dialog that asks the values of a filter's variable conditions before the filter is
// applied. It lists every condition in position order; only the value cells of the variable
// ones can be edited. Ok writes the values into the conditions, Cancel leaves them.
class TfrmFilterValue : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFilterValue(QWidget *parent = nullptr);

    // Fills the list from the filter's conditions (none: an empty list); the first row becomes
    // current. A connector below 0 is set to 0 ("UND") in the condition.
    void SetFilter(TKX_FilterFile *filter);
    // Writes every row's value into the condition the row came from (what Ok does).
    void WriteValues();

    // The conditions as the dialog keeps them: ID, Index, IndexPF, Position, Bedingung, Value,
    // AndOr, VarField, ordered by Position.
    const TKX_MemTable &Conditions() const { return m_table; }
    QTableWidget *Grid() const { return m_grid; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Shows the dialog for the filter; true on Ok (the values are written), false on Cancel.
    static bool Execute(TKX_FilterFile &filter, QWidget *parent = nullptr);

private:
    void FillGrid();

    TKX_MemTable m_table;
    TKX_FilterFile *m_filter = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
