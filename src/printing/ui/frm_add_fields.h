#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class TKX_FormularDef;
class TKX_ProfilDef;

// Picks the profile columns a print form prints left or right of the bar chart. OK appends the
// ticked ones, in list order, to the form's printed columns on that side.
class TfrmAddFields : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 15000;

    TfrmAddFields(TKX_ProfilDef &profil, TKX_FormularDef &form, QWidget *parent = nullptr);
    // 0 left, 1 right of the chart; the caption follows.
    void SetSide(int side);
    int Side() const { return m_side; }
    // One row per profile column the form does not print yet (by internal name).
    void FillFields();
    QTableWidget &Grid() const { return *m_grid; }
    void accept() override;

private:
    void AddSelected();

    TKX_ProfilDef &m_profil;
    TKX_FormularDef &m_form;
    int m_side = 0;
    QTableWidget *m_grid;
};

// Picks what one header, footer or address line of a print form prints. OK places an item of
// the chosen kind at the line and alignment: in the header and footer it replaces what stood
// there, in the address it pushes the items from that line on one line down.
class TfrmAddPrintFields : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 16000;

    TfrmAddPrintFields(TKX_ProfilDef &profil, TKX_FormularDef &form, QWidget *parent = nullptr);
    // 0 header, 1 footer, 2 address; the caption follows.
    void SetArea(int area);
    void SetLine(int line) { m_line = line; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    // The kinds the area offers, the first selected.
    void FillKinds();
    QTableWidget &Grid() const { return *m_grid; }
    void accept() override;

private:
    void PlaceItem(int kind);

    TKX_FormularDef &m_form;
    int m_area = 0;
    int m_line = 1;
    int m_alignment = 1;
    QTableWidget *m_grid;
    QLabel *m_lineLabel;
    QLabel *m_alignCaption;
    QLabel *m_alignLabel;
};

// "<keine>", "linksbündig", "zentriert", "rechtsbündig" for the alignments 0-3.
QString PrintAlignmentCaption(int alignment);
