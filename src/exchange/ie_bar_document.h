#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CsvTable;
class TKX_MemTable;
class TKX_ProfilField;
struct TKX_CsvSettings;
struct TKX_MailMessage;

// Formats of the exchange component, stored by number.
enum TKX_IEType : int { ieCSV = 0, ieMDB = 1, ieKVD = 2, ieXML = 3 };

// A CSV value the import could not take: the record (1-based, as the table counts its rows), the
// CSV column and the text as it stood.
struct TKX_ImportProblem {
    int Row = 0;
    QString Column;
    QString Value;
    bool operator==(const TKX_ImportProblem &) const = default;
};

// Whether a column of a loaded CSV file names a column of the profile (its display name, or
// "Zeilennummer" for the row-number entry), as "gleichlautende Feldnamen automatisch zuweisen"
// pairs them: letter case does not count, and a blank may stand as "_" (as LoadCSVFile writes
// it) or as "~" in either name. "ROW", the export's row-number column, names "Zeilennummer".
bool CsvFieldNamesColumn(const QString &csvField, const QString &columnName);

// Writes a plan document to an exchange format and reads one into it. The CSV road goes
// through an in-memory table (TKX_CsvTable): the export fills one from the active layer's bars
// and writes it, LoadCSVFile reads a file into CSVTable, and the import makes bars from
// CSVTable as ImportTable maps its columns to the profile's. Files are written beside the
// target and renamed when complete.
class TKX_IEBarDocument
{
public:
    TKX_IEBarDocument();
    ~TKX_IEBarDocument();
    TKX_IEBarDocument(const TKX_IEBarDocument &) = delete;
    TKX_IEBarDocument &operator=(const TKX_IEBarDocument &) = delete;

    // Only the first character of each text counts (see TKX_CsvSettings::FromTexts).
    QString CSVFieldDelimiter;
    QString CSVQuote;
    QString CSVRecordDelimiter;
    QString CSVTrueString;
    QString CSVFalseString;
    bool FirstRowFields = false;
    bool IncludeLineNumber = false;
    bool IncludeSerialNumber = false;
    TKX_IEType IEType = ieCSV;
    TKX_BarDocument *BarDocument = nullptr;
    bool Ziped = false;
    // A self-extracting program cannot be made here: the packed file is a plain zip archive too.
    bool ZipAsEXE = false;
    QString DefaultMDB;
    // The profile columns the CSV export writes, in column order (not owned).
    std::vector<TKX_ProfilField *> ExportFields;
    // The loaded CSV file (set by the import wizard; not owned).
    TKX_CsvTable *CSVTable = nullptr;
    // The import's mapping: one record per mapped column, text fields "CSVField" and
    // "ProfilField" (not owned).
    TKX_MemTable *ImportTable = nullptr;

    bool SendByEmail() const { return m_sendByEmail; }
    void SetSendByEmail(bool send) { m_sendByEmail = send; }

    // The mail's recipient address and name, subject, body and show flag, given the names of
    // the mail programs and the index of the one to use (the default one's at first).
    std::function<void(QString &recipient, QString &recipientName, QString &subject, QString &body, bool &showMail,
                       const QStringList &clients, int &clientIndex)>
        OnMAPIProps;
    // Progress: the zero-based position and the number of steps.
    std::function<void(int position, int last)> onProgress;
    // The database export into a file that exists: the lines of its projects
    // ("id;name;last saved;author"); the handler answers the kind (TKX_OverType: 0 replace the
    // file, 1 overwrite the project of the id, 2 add a project under the name), or the id -1 to
    // cancel. Preset: kind 1, id 1, no name.
    std::function<void(int &aType, QStringList &aProjList, int &aOverPROJ_ID, QString &aProjectName)> OnMDBOver;
    // The database import's project choice: the id preset to the first project's; the handler
    // sets the chosen one, or -1 to cancel.
    std::function<void(int &aID, const QStringList &aProjList)> onMDBProjects;
    // Hands the mail to the mail program (the desktop's by default); replaceable for tests.
    std::function<bool(const TKX_MailMessage &mail, QString *error)> MailHandOff;

    // Writes the document in the format of IEType: 0 on success (also without document, and for
    // ieXML, which writes nothing, and for a cancelled database export), -1 on failure (told to
    // the user for ieMDB; the database file is then as it was). ieKVD packs the plan file and the packed name
    // replaces the given one (LastFileName). With SendByEmail a successful export is mailed and
    // the mail's result is the result.
    int ExportFile(const QString &fileName);
    // The file the last export wrote (the packed one for ieKVD).
    QString LastFileName() const { return m_lastFileName; }
    // Reads CSVTable into the document's active layer (ieCSV): 0 when every value was taken, 1
    // when some were not (they stand in ImportProblems); 0 for the other formats and without
    // document. ieMDB reads one project of a scheduling database into the empty plan (see
    // LastMDBImport); the document stays in its updating state for the caller to end.
    int ImportFromFile(const QString &fileName);
    const std::vector<TKX_ImportProblem> &ImportProblems() const { return m_importProblems; }
    // The message that tells the user the values the last import could not take, one line each
    // (the first 20, then how many more); empty when there were none.
    QString ImportProblemsText() const;

    // Loads a CSV file into CSVTable: one text column per name of the first line (blanks in a
    // name become "_"; an empty or repeated name, or useHeaderNames false, gives "Field<n>"),
    // then the records (the first line among them unless FirstRowFields). An unreadable or
    // empty file, or one where a quote never closes (its records cannot be told apart), leaves
    // the table as it was. False then.
    bool LoadCSVFile(const QString &fileName, bool useHeaderNames);

    // Packs the plan file as zip archive "<plan>.zip" holding it under its name, when Ziped or
    // ZipAsEXE; target becomes the packed file's name (the plan file itself without packing).
    // 0, or -1 when packing failed.
    int PackPlanFile(const QString &planFile, QString &target);
    // Hands the file to the mail program as attachment, with what OnMAPIProps gives: 0 (also
    // without handler, sending nothing), -1 when the mail could not be handed over.
    int SendFileByMail(const QString &fileName);

    // How the last database import ended, and the profile and calendar files it gave the plan.
    enum TKX_MDBImportOutcome { miImported, miCancelled, miRefused, miFailed };
    TKX_MDBImportOutcome LastMDBImport() const { return m_mdbOutcome; }
    QString MDBProfileFile() const { return m_mdbProfileFile; }
    QString MDBCalendarFile() const { return m_mdbCalendarFile; }

    // The texts of the exchange component's CSV properties as settings.
    TKX_CsvSettings CsvSettings() const;

    // The warning of a file that cannot be written.
    static QString WriteFailureText();
    // The names of the mail programs offered: the desktop's own.
    static QStringList MailClients();

private:
    int ExportCsv(const QString &fileName);
    int ExportMdb(const QString &fileName);
    void ImportMdb(const QString &fileName);
    void ImportCsv();
    // The row of a record: the row column's digits, else the counter plus one. A row column of
    // outline numbers gives the rows in record order instead (see ImportCsv).
    int ImportedRow(int record, int rowColumn, bool outlineNumbers, int &counter);
    void ApplyLinkedValue(TKX_BarNode &bar, int linkKind, const QString &text, int record, const QString &column);

    bool m_sendByEmail = false;
    QString m_lastFileName;
    std::vector<TKX_ImportProblem> m_importProblems;
    TKX_MDBImportOutcome m_mdbOutcome = miImported;
    QString m_mdbProfileFile;
    QString m_mdbCalendarFile;
};
