#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TKX_CountryList;

// Asks for the country and the name of a new or copied calendar.
class TfrmNewCal : public QDialog
{
    Q_OBJECT
public:
    // The countries offered, each as "Name (Code)" with its flag; the first is chosen, then the
    // country with preset code when there is one.
    TfrmNewCal(const QString &caption, const TKX_CountryList &countries, const QString &presetCode,
               bool copy, QWidget *parent = nullptr);

    QString CountryCode() const;
    QString CalendarName() const;
    bool IsCopy() const { return m_copy; }

    QComboBox *CountryBox() const { return m_country; }
    QLineEdit *NameEdit() const { return m_name; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_country = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_copy = false;
};
