#pragma once

#include "document/bars/enterprise_address.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLibrary;
class TKX_IniFile;

// The user's identification that the enterprise-search library receives with every start: 15
// texts in the order passed. It names the user to the outside firm, so it is never logged and
// never shown.
struct TAS_UserIdentification {
    QString szName;
    QString szNameAddition;
    QString szStreetAdress;
    QString szHouseNumber;
    QString szHouseNumberAdd;
    QString szPostalCode;
    QString szCity;
    QString szCityAddition;
    QString szCityLocalArea;
    QString szRegion;
    QString szCountryCode = QStringLiteral("D");
    QString szPhone;
    QString szFAX;
    QString szEMail;
    QString szWeb;
};

// The contact person passed with the start; this program leaves it empty.
struct TAS_PartnerIdentification {
    QString szPartnerFirstName;
    QString szPartnerLastName;
    QString szPartnerTitle;
    int iPartnerSex = 0;
    QString szPartnerPhone;
    QString szPartnerFAX;
    QString szPartnerEMail;
    QString szPartnerFurther;
};

// What the library's start receives. The constructor's values are placeholders that every caller
// replaces before a search; the partner key comes from the settings, never from the code.
struct TAS_InitData {
    TAS_UserIdentification User;
    TAS_PartnerIdentification Partner;
    QString szCoopKey = QStringLiteral("DEMOKEY");
    QString szProgramNameAndVersion = QStringLiteral("AS TestApp");
    int iOnlineOffline = 0;
    int iTestMode = 2;
};

// The buffers one fetch of an enterprise fills: three integers and 18 texts of the sizes the
// boundary fixes. Each text buffer has a zeroed guard behind it, so that a library writing past
// the end is noticed instead of overwriting other memory, and every text is read only up to its
// buffer's end.
class TAS_EnterpriseData
{
public:
    TAS_EnterpriseData();
    TAS_EnterpriseData(const TAS_EnterpriseData &) = delete;
    TAS_EnterpriseData &operator=(const TAS_EnterpriseData &) = delete;

    int iASID = 0;
    int iStatus = 0;
    int iVersion = 0;
    // The size in bytes of text buffer i (0 to 17) as the boundary fixes it.
    static int BufferSize(int i);
    char *Buffer(int i) { return m_buffers[size_t(i)].data(); }
    // Zeroes the integers, the buffers and their guards.
    void Clear();
    // The text of buffer i up to its zero, at most the buffer's size.
    QString Text(int i) const;
    // True when buffer i holds no zero (its text filled it to the end).
    bool Unterminated(int i) const;
    // True when the guard behind buffer i was written.
    bool Overrun(int i) const;
    // The found enterprise: the integers, texts 1 to 12 as the address, 13 to 18 as the contact.
    void CopyTo(TAS_EnterpriseAddress &address) const;

private:
    std::vector<std::vector<char>> m_buffers;
};

// Where the program finds the enterprise-search library and the partner key (section
// "Unternehmersuche" of the program settings file "korvina3.set"). The key lies in a file of its
// own, named there: the settings file is shown and mailed by the diagnosis, the key never.
struct TAS_Settings {
    inline static const QString kSection = QStringLiteral("Unternehmersuche");
    inline static const QString kLibraryKey = QStringLiteral("Bibliothek");
    inline static const QString kKeyFileKey = QStringLiteral("Schluesseldatei");
    inline static const QString kDefaultLibrary = QStringLiteral("%APPL%\\libASCo.so");
    inline static const QString kDefaultKeyFile = QStringLiteral("%APPL%\\ASCo.key");

    // The library's file name with its path macros expanded.
    QString LibraryFile;
    // The partner key file with its path macros expanded.
    QString KeyFile;

    static TAS_Settings Read(const TKX_IniFile &programSettings);
    // The partner key: the first line of the key file, without surrounding blanks; empty when
    // the file cannot be read.
    QString PartnerKey() const;
};

// The binding of the outside firm's enterprise-search library: binds it by file name, starts it
// once with the init data, runs queries and owns the enterprises found; keeps the messages of the
// last operation for display. Failures of the library (missing exports, failure results, texts
// that overrun their buffers, exceptions thrown through the boundary) end in the messages and the
// results, never in a crash of the program.
class TAS_ASInterface
{
public:
    // Inactive, with the library's file name, new init data and no messages.
    explicit TAS_ASInterface(const QString &libraryFile);
    // Frees the enterprises; the library, once loaded, stays loaded (only SetActive(false)
    // unloads it).
    ~TAS_ASInterface();
    TAS_ASInterface(const TAS_ASInterface &) = delete;
    TAS_ASInterface &operator=(const TAS_ASInterface &) = delete;

    bool Active() const { return m_active; }
    // True binds the library (the active flag becomes the result); false unloads it. Nothing when
    // the flag does not change.
    void SetActive(bool active);

    TAS_InitData &InitData() { return m_initData; }
    QString LibraryFile() const { return m_libraryFile; }
    // The texts of the last operation.
    const QStringList &Messages() const { return m_messages; }

    // Runs a query: the number of enterprises found, or the failing step's result (the start's
    // result when it was not 1; then the previous enterprises are kept).
    int Search(const QString &country, const QString &postalCode, const QString &town, const QStringList &crafts,
               int logic, int craftSchema);
    int Count() const { return int(m_enterprises.size()); }
    // The enterprise at the index; null outside the list.
    const TAS_EnterpriseAddress *GetEnterprise(int index) const;

    // The library's version, or "AS Interface nicht aktiviert oder DLL nicht gefunden !" while
    // inactive.
    QString VersionText();

    // How often the library's start was called on this object (0 or 1).
    int InitCalls() const { return m_initCalls; }

private:
    bool BindInterface();
    void UnbindInterface();
    int InitModuleOnce();
    int FetchEnterprises();
    // The library's text of the last failure into the messages.
    void AddFailureText();
    // Runs a call into the library; an exception thrown through the boundary is a message and
    // the result failed.
    template <class Call>
    int Guarded(const char *name, int failed, Call &&call);

    bool m_active = false;
    QString m_libraryFile;
    TAS_InitData m_initData;
    int m_initResult = 0;
    int m_initCalls = 0;
    QStringList m_messages;
    std::unique_ptr<QLibrary> m_library;
    std::vector<std::unique_ptr<TAS_EnterpriseAddress>> m_enterprises;

    struct Entries;
    std::unique_ptr<Entries> m_entries;
};

// Whether the library can be bound: an interface is made, activated and freed.
bool IsASInterfaceAvailable(const QString &libraryFile);

// The messages of the binding (shown in the dialog and the main window's hints).
QString ASLibraryMissingMessage(const QString &fileName);
QString ASExportMissingMessage(const QString &exportName);
