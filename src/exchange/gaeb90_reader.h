#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Bills of quantities in the GAEB 90 exchange format: lines of 80 characters in the DOS code
// page; columns 1-2 the record type, 3-74 the data, 75-80 the line number.

// The DOS code page of German installations (CP850) as text, decoded through iconv. Bytes below
// 0x80 are ASCII; CP850 and CP437 agree on the umlauts and the sharp s.
QString DecodeGaebOem(const QByteArray &bytes);

// One parsed line. The data keeps every column, also those the program does not use.
class TGAEB_BaseField
{
public:
    virtual ~TGAEB_BaseField() = default;
    // False for a line that is not 80 characters long or whose line number is not a whole
    // number (nothing is changed then), and for a line of another record type.
    bool ParseLine(const QString &line);
    QString RecordType;
    QString Data; // columns 3-74
    int LineNumber = 0;
    // True when a numeric field of the last parsed line held text that is no number (it reads
    // as 0); BadNumberText is that text.
    bool BadNumber = false;
    QString BadNumberText;

protected:
    // The record type this class reads; empty for the base, which takes every type.
    virtual QString OwnType() const { return QString(); }
    virtual void ReadFields() {}
    // Columns first..last (1-based, as the format counts them) as they stand.
    QString Columns(int first, int last) const;
    // A numeric field: trimmed, read as a decimal number and divided; a blank field reads as 0,
    // and so does text that is no number (which marks BadNumber).
    double Number(int first, int last, double divisor);
};

struct TGAEB_ZA00 : TGAEB_BaseField {
    QString ExchangePhase; // "Datenaustauschphase"
    QString FileVersion;   // "GAEB-Datei Version"
protected:
    QString OwnType() const override { return QStringLiteral("00"); }
    void ReadFields() override;
};
struct TGAEB_ZA02 : TGAEB_BaseField {
    QString Designation; // one line of the project designation
protected:
    QString OwnType() const override { return QStringLiteral("02"); }
    void ReadFields() override;
};
struct TGAEB_ZA03 : TGAEB_BaseField {
    QString Client; // "Auftraggeber"
protected:
    QString OwnType() const override { return QStringLiteral("03"); }
    void ReadFields() override;
};
struct TGAEB_ZA06 : TGAEB_BaseField {
protected:
    QString OwnType() const override { return QStringLiteral("06"); }
};
struct TGAEB_ZA08 : TGAEB_BaseField {
    QString Currency;
protected:
    QString OwnType() const override { return QStringLiteral("08"); }
    void ReadFields() override;
};
// A section.
struct TGAEB_ZA11 : TGAEB_BaseField {
    QString Ordinal;
protected:
    QString OwnType() const override { return QStringLiteral("11"); }
    void ReadFields() override;
};
// A section's title.
struct TGAEB_ZA12 : TGAEB_BaseField {
    QString Title;
protected:
    QString OwnType() const override { return QStringLiteral("12"); }
    void ReadFields() override;
};
// An item.
struct TGAEB_ZA21 : TGAEB_BaseField {
    QString Ordinal;
    double Quantity = 0; // implied three decimals
    QString Unit;
protected:
    QString OwnType() const override { return QStringLiteral("21"); }
    void ReadFields() override;
};
// An item's prices.
struct TGAEB_ZA23 : TGAEB_BaseField {
    double UnitPricePart = 0; // columns 13-22
    double Price = 0;         // columns 25-36
protected:
    QString OwnType() const override { return QStringLiteral("23"); }
    void ReadFields() override;
};
// One line of an item's short text.
struct TGAEB_ZA25 : TGAEB_BaseField {
    QString Text;
protected:
    QString OwnType() const override { return QStringLiteral("25"); }
    void ReadFields() override;
};
// An item's time: hours with four implied decimals.
struct TGAEB_ZA30 : TGAEB_BaseField {
    double Hours = 0;
protected:
    QString OwnType() const override { return QStringLiteral("30"); }
    void ReadFields() override;
};
struct TGAEB_ZA31 : TGAEB_BaseField {
protected:
    QString OwnType() const override { return QStringLiteral("31"); }
};
// A section's total.
struct TGAEB_ZA32 : TGAEB_BaseField {
    QString Ordinal;
    QString AmountSign;
    double Amount = 0;
    double Factor = 0;
    QString AdditionSign;
    double Addition = 0;
protected:
    QString OwnType() const override { return QStringLiteral("32"); }
    void ReadFields() override;
};
// The end of the file with its totals.
struct TGAEB_ZA99 : TGAEB_BaseField {
    double Total = 0; // columns 3-14
protected:
    QString OwnType() const override { return QStringLiteral("99"); }
    void ReadFields() override;
};

// The reader: the file's lines, walked once for the header and once for the items.
class TGAEBInterface
{
public:
    // The header pass: 0 when the file is good; -5 when it does not exist; the system's error
    // code when it cannot be opened; 1 when a line is damaged (shorter than 80 characters, or a
    // header record that cannot be read); 2 when a line number is not a whole number. Every
    // line is checked, so Problems() names every damaged line. The file is left open at its
    // first line.
    int OpenFile(const QString &fileName);
    // The next line; false at the end of the file or when its line number is not a whole number.
    bool ReadLine();
    // ReadLine, and the line parsed into the record of its type for 11, 12, 21, 23, 25, 30, 31,
    // 32. False when the file is not open.
    bool ReadItemRecord();
    void CloseFile();

    int Status = 0;
    bool Opened = false;
    QString RawLine;
    QString RecordType; // empty for a damaged line
    int LineNumber = 0; // the record's own number (columns 75-80)
    int FileLine = 0;   // the line's place in the file, counted from 1
    int LastLineNumber = 0;
    QStringList Designation;
    // "Zeile <n>: ..." for every damaged line met, n its place in the file.
    QStringList Problems;

    TGAEB_BaseField Base;
    TGAEB_ZA00 ZA00;
    TGAEB_ZA02 ZA02;
    TGAEB_ZA03 ZA03;
    TGAEB_ZA06 ZA06;
    TGAEB_ZA08 ZA08;
    TGAEB_ZA11 ZA11;
    TGAEB_ZA12 ZA12;
    TGAEB_ZA21 ZA21;
    TGAEB_ZA23 ZA23;
    TGAEB_ZA25 ZA25;
    TGAEB_ZA30 ZA30;
    TGAEB_ZA31 ZA31;
    TGAEB_ZA32 ZA32;
    TGAEB_ZA99 ZA99;

private:
    void Problem(const QString &text);
    bool ParseInto(TGAEB_BaseField &record);
    std::vector<QByteArray> m_lines;
    size_t m_next = 0;
};

// One entry offered for import: a section or an item.
struct TGAEB_ImportItem {
    QString Ordinal;
    QString Caption;
    double Price = 0;
    double CostPerDay = 0;
    double DurationDays = 1;
    double DurationHours = 0;
    int Id = 0;
    int Parent = -1;
    // Sets the cost per day; the duration in days follows as price / cost, at least 1 (1 when
    // there is no cost).
    void SetCostPerDay(double value);
    // The duration in whole days as a bar takes it: halves to the even number (2.5 -> 2).
    int WholeDays() const;
};

// The entries of one GAEB file, with its header and the costs per day kept beside it.
class TGAEB_ImportItemList
{
public:
    TGAEB_ImportItemList();
    ~TGAEB_ImportItemList();

    bool OpenHeader(const QString &fileName);
    // The item pass; false when the header pass failed or a cancel was asked for.
    bool LoadItems(const QString &fileName);
    // Writes every entry's cost per day into the side file; false when it cannot be written.
    bool SaveCostsPerDay();
    void SetCancel(bool cancel) { m_cancel = cancel; }
    void ClearItems();
    int Count() const { return static_cast<int>(m_items.size()); }
    TGAEB_ImportItem *GetItem(int index) const;
    int IndexOfOrdinal(const QString &ordinal) const;
    bool HasChildren(int position) const;

    // The side file of a GAEB file: its name with the extension ".PGK".
    static QString SideFileName(const QString &fileName);

    QStringList Designation;
    TGAEB_ZA00 ZA00;
    TGAEB_ZA02 ZA02;
    TGAEB_ZA03 ZA03;
    TGAEB_ZA06 ZA06;
    TGAEB_ZA08 ZA08;
    QString FileName;
    QString CostFileName;
    TGAEBInterface Reader;
    std::function<void(int)> OnProgress; // the current line number
    int OpenResult = 0;
    bool HeaderRead = false;
    int LineCount = 0;
    bool Busy = false;
    bool IncludeItems = true;
    // The damaged lines of the last pass, "Zeile <n>: ...".
    QStringList Problems() const { return Reader.Problems; }

private:
    void TakeHeader();
    std::vector<std::unique_ptr<TGAEB_ImportItem>> m_items;
    bool m_cancel = false;
};
