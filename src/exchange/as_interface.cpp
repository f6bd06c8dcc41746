/*
 * Loads an enterprise-search library at run time and turns its C-style answers into address
 * objects. SetActive resolves the exports into a table of entry points. Search then starts the
 * library, hands over place and crafts as Windows-1252 bytes, runs the query and lets
 * FetchEnterprises copy each hit from guarded buffers into the list that GetEnterprise reads.
 * Calls to the entry points run through Guarded, which turns an exception into a message and a
 * failure value. The object must be active and its init data filled in before the first search,
 * because a nonzero start result is remembered and later changes to that data are not sent.
 */
#include "exchange/as_interface.h"

#include "exchange/as_boundary.h"
#include "foundation/ini_file.h"
#include "foundation/path_macros.h"
#include "foundation/text_codec.h"

#include <QLibrary>

#include <array>
#include <cstring>

namespace
{

// The bytes behind each text buffer that a well-behaved library never touches.
constexpr int kAsGuardBytes = 64;

// A library that answers "one more" without end would fill the memory: the fetch stops here.
constexpr int kAsMaxEnterprises = 100000;

// An index means the same text here, in kAsBufferNames, in the argument list of the fetch call and
// in CopyTo: 4 is the city in all of them. A change to the order in one place has to be made in
// the others too.
constexpr std::array<int, AS_ENTERPRISE_TEXTS> kAsBufferSizes = AS_ENTERPRISE_BUFFER_SIZES;

// The names of the buffers, for the messages about texts that did not fit.
constexpr std::array<const char *, AS_ENTERPRISE_TEXTS> kAsBufferNames = {
    "szName",     "szNameAddition", "szStreet",       "szPostalCode",   "szCity",    "szRegion",
    "szCountry",  "szCountryCode",  "szPhone",        "szFAX",          "szEMail",   "szWeb",
    "szSalutation", "szPartner",    "szPartnerPhone", "szPartnerFAX",   "szPartnerEMail", "szPartnerWeb",
};

// A text of a buffer of size bytes: up to its zero, never beyond the buffer.
QString AsBoundedText(const char *buffer, int size)
{
    // The search for the zero stops at the buffer's size, so a full buffer without one is read
    // whole: 5 bytes "abcde" in a buffer of 5 give 5 characters, "ab" and a zero give 2.
    const void *zero = std::memchr(buffer, 0, size_t(size));
    const qsizetype length = zero ? static_cast<const char *>(zero) - buffer : size;
    return DecodeWindows1252(QByteArray(buffer, length));
}

// A buffer of size bytes with a zeroed guard behind it.
std::vector<char> AsGuardedBuffer(int size)
{
    // The guard is part of the same allocation, so a write of up to kAsGuardBytes past the nominal
    // size still lands in memory this program owns.
    return std::vector<char>(size_t(size + kAsGuardBytes), 0);
}

// Sees only nonzero bytes behind the buffer. A text that fills the buffer exactly and puts its
// closing zero into the guard leaves no trace here, which is why callers also look for a missing
// zero inside the buffer.
bool AsGuardTouched(const std::vector<char> &buffer, int size)
{
    for (size_t i = size_t(size); i < buffer.size(); ++i)
        if (buffer[i] != 0)
            return true;
    return false;
}

QString AsTooLongMessage(const char *call)
{
    return QStringLiteral("Die AS DLL hat bei \"%1\" einen zu langen Text geliefert; er wurde gekürzt !")
        .arg(QLatin1String(call));
}

} // namespace

// ---- TAS_EnterpriseData ------------------------------------------------------------------------

TAS_EnterpriseData::TAS_EnterpriseData()
{
    // The buffers are never resized after this, so the pointers that Buffer hands to the library
    // stay valid for the object's life.
    for (int size : kAsBufferSizes)
        m_buffers.push_back(AsGuardedBuffer(size));
}

int TAS_EnterpriseData::BufferSize(int i)
{
    return kAsBufferSizes[size_t(i)];
}

void TAS_EnterpriseData::Clear()
{
    iASID = 0;
    iStatus = 0;
    iVersion = 0;
    // The fill covers the whole vector, guard included; otherwise an overrun by one enterprise
    // would be reported again for the next.
    for (std::vector<char> &buffer : m_buffers)
        std::fill(buffer.begin(), buffer.end(), 0);
}

QString TAS_EnterpriseData::Text(int i) const
{
    return AsBoundedText(m_buffers[size_t(i)].data(), BufferSize(i));
}

bool TAS_EnterpriseData::Unterminated(int i) const
{
    return !std::memchr(m_buffers[size_t(i)].data(), 0, size_t(BufferSize(i)));
}

bool TAS_EnterpriseData::Overrun(int i) const
{
    return AsGuardTouched(m_buffers[size_t(i)], BufferSize(i));
}

void TAS_EnterpriseData::CopyTo(TAS_EnterpriseAddress &a) const
{
    a.ID = iASID;
    a.Status = iStatus;
    a.Version = iVersion;
    // The targets stand in buffer order, so that the loop can pair them by index: 0 goes to Name,
    // 12 to the contact's salutation, 17 to the contact's web address.
    QString *texts[AS_ENTERPRISE_TEXTS] = {
        &a.Name,  &a.NameAddition, &a.Street, &a.PostalCode, &a.City, &a.Region, &a.Country, &a.CountryCode,
        &a.Phone, &a.Fax,          &a.EMail,  &a.Web,
        &a.Contact.ContactSal,   &a.Contact.ContactName, &a.Contact.ContactPhone, &a.Contact.ContactFax,
        &a.Contact.ContactEMail, &a.Contact.ContactWeb,
    };
    for (int i = 0; i < AS_ENTERPRISE_TEXTS; ++i)
        *texts[i] = Text(i);
}

// ---- settings ----------------------------------------------------------------------------------

namespace
{
// A file name from the settings with the macros of its folder expanded; a bare name stays as it
// is (the library search finds it).
QString AsExpandedFile(const QString &stored)
{
    // Either kind of slash may separate the folder, and the later one wins. "%APPL%\libASCo.so" is
    // cut at 6 into the folder "%APPL%" and the name "libASCo.so"; a name without a slash gives
    // -1.
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return stored;
    return ExpandPathMacros(stored.left(cut), stored.mid(cut + 1));
}
} // namespace

TAS_Settings TAS_Settings::Read(const TKX_IniFile &ini)
{
    TAS_Settings settings;
    // A name that is empty after trimming has no slash and stays empty; BindInterface then refuses
    // it with the message for a missing library.
    settings.LibraryFile = AsExpandedFile(ini.ReadString(kSection, kLibraryKey, kDefaultLibrary).trimmed());
    settings.KeyFile = AsExpandedFile(ini.ReadString(kSection, kKeyFileKey, kDefaultKeyFile).trimmed());
    return settings;
}

QString TAS_Settings::PartnerKey() const
{
    // An empty file name, an unreadable file and a file without lines all end in an empty key, so
    // the caller cannot tell them apart.
    const std::optional<QStringList> lines = KeyFile.isEmpty() ? std::nullopt : ReadTextFileLines(KeyFile);
    return lines && !lines->isEmpty() ? lines->front().trimmed() : QString();
}

// ---- TAS_ASInterface ---------------------------------------------------------------------------

// The exports in the order they are bound; the first one missing ends the binding.
constexpr std::array<const char *, 10> kAsExports = {
    AS_EXPORT_GET_VERSION,      AS_EXPORT_INIT_MODULE,         AS_EXPORT_INIT_QUERY,
    AS_EXPORT_ADD_CRAFT,        AS_EXPORT_ADD_ENTERPRISE,      AS_EXPORT_DO_QUERY,
    AS_EXPORT_GET_NEXT_ENTERPRISE, AS_EXPORT_GET_ENTERPRISE_AT, AS_EXPORT_TERMINATE_MODULE,
    AS_EXPORT_GET_LAST_ERROR,
};

// The bound entry points, each called through the type the boundary gives it.
struct TAS_ASInterface::Entries {
    // The values index Points and must follow the order of kAsExports: GetNext is 6 there and
    // LastError is 9. A new export needs its place in both.
    enum { GetVersion, InitModule, InitQuery, AddCraft, AddEnterprise, DoQuery, GetNext, GetAt, Terminate, LastError };
    std::array<QFunctionPointer, kAsExports.size()> Points{};

    // The last entry stands for the whole table: BindInterface resolves in order and empties the
    // table at the first missing export, so a last pointer that is set means the others are set
    // too.
    bool Bound() const { return Points.back() != nullptr; }
    template <class Function>
    Function At(int which) const
    {
        // The cast checks nothing, so Function must be the boundary type that belongs to the
        // chosen index; a mismatched pair compiles and then calls with the wrong arguments.
        return reinterpret_cast<Function>(Points[size_t(which)]);
    }
};

QString ASLibraryMissingMessage(const QString &fileName)
{
    return QStringLiteral("DLL Datei \"%1\" wurde im Pfad nicht gefunden !").arg(fileName);
}

QString ASExportMissingMessage(const QString &exportName)
{
    return QStringLiteral("Funktion \"%1\" in der AS DLL Datei nicht gefunden !").arg(exportName);
}

TAS_ASInterface::TAS_ASInterface(const QString &libraryFile)
    : m_libraryFile(libraryFile), m_entries(std::make_unique<Entries>())
{
}

// Defined here, where Entries and QLibrary are complete types, as the unique_ptr members need for
// deleting them; the header only declares both.
TAS_ASInterface::~TAS_ASInterface() = default;

void TAS_ASInterface::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        // A failed binding leaves the flag false, so another SetActive(true) tries again, while
        // SetActive(false) then returns early and unloads nothing.
        m_active = BindInterface();
    } else {
        UnbindInterface();
        m_active = false;
    }
}

bool TAS_ASInterface::BindInterface()
{
    if (!m_library)
        m_library = std::make_unique<QLibrary>();
    m_library->setFileName(m_libraryFile);
    // The empty name is tested first, so load is not even tried without a file name.
    if (m_libraryFile.isEmpty() || !m_library->load()) {
        m_messages << ASLibraryMissingMessage(m_libraryFile);
        return false;
    }
    // The library stays loaded when an export is missing.
    for (size_t i = 0; i < kAsExports.size(); ++i) {
        m_entries->Points[i] = m_library->resolve(kAsExports[i]);
        if (!m_entries->Points[i]) {
            m_messages << ASExportMissingMessage(QLatin1String(kAsExports[i]));
            *m_entries = Entries();
            return false;
        }
    }
    return true;
}

void TAS_ASInterface::UnbindInterface()
{
    *m_entries = Entries();
    // The table is emptied before the unload because its pointers lead into the library's code and
    // would dangle afterwards.
    if (m_library && m_library->isLoaded())
        m_library->unload();
    m_library.reset();
}

// The caller picks the failure value to suit its own test: 0 where success is AS_OK, -1 where only
// negative results count as failure or where 0 has a meaning of its own.
template <class Call>
int TAS_ASInterface::Guarded(const char *name, int failed, Call &&call)
{
    try {
        return call();
    } catch (...) {
        // Whatever the library threw ends here: the call failed.
    }
    m_messages << QStringLiteral("Ausnahmefehler in der AS DLL bei \"%1\" !").arg(QLatin1String(name));
    return failed;
}

int TAS_ASInterface::InitModuleOnce()
{
    // 0 means that no start result is stored yet. Any other value, success or failure, is returned
    // again without a second call.
    if (m_initResult != 0)
        return m_initResult;
    // Nothing is stored here, so an activation later on can still lead to a start. Search passes
    // the 0 on as the start's result.
    if (!m_active || !m_entries->Bound())
        return 0;
    const TAS_InitData &d = m_initData;
    const TAS_UserIdentification &u = d.User;
    const TAS_PartnerIdentification &p = d.Partner;
    // The texts live until the call returns.
    const std::array<QByteArray, 2 + 15 + 7> t = {
        EncodeWindows1252(d.szCoopKey),        EncodeWindows1252(d.szProgramNameAndVersion),
        EncodeWindows1252(u.szName),           EncodeWindows1252(u.szNameAddition),
        EncodeWindows1252(u.szStreetAdress),   EncodeWindows1252(u.szHouseNumber),
        EncodeWindows1252(u.szHouseNumberAdd), EncodeWindows1252(u.szPostalCode),
        EncodeWindows1252(u.szCity),           EncodeWindows1252(u.szCityAddition),
        EncodeWindows1252(u.szCityLocalArea),  EncodeWindows1252(u.szRegion),
        EncodeWindows1252(u.szCountryCode),    EncodeWindows1252(u.szPhone),
        EncodeWindows1252(u.szFAX),            EncodeWindows1252(u.szEMail),
        EncodeWindows1252(u.szWeb),            EncodeWindows1252(p.szPartnerFirstName),
        EncodeWindows1252(p.szPartnerLastName), EncodeWindows1252(p.szPartnerTitle),
        EncodeWindows1252(p.szPartnerPhone),   EncodeWindows1252(p.szPartnerFAX),
        EncodeWindows1252(p.szPartnerEMail),   EncodeWindows1252(p.szPartnerFurther),
    };
    // Counted before the call, so a start that throws is counted as well.
    ++m_initCalls;
    // A failure is final for this object: -1 when the call threw.
    m_initResult = Guarded(AS_EXPORT_INIT_MODULE, -1, [&] {
        // The arguments follow the order of t, with the integers set in between: t[0] and t[1] are
        // key and program, t[2] to t[16] the user, t[17] to t[23] the contact person, whose
        // iPartnerSex comes after t[19].
        return m_entries->At<AS_InitModule>(Entries::InitModule)(t[0].constData(), t[1].constData(), d.iOnlineOffline, d.iTestMode,
                                     t[2].constData(), t[3].constData(), t[4].constData(), t[5].constData(),
                                     t[6].constData(), t[7].constData(), t[8].constData(), t[9].constData(),
                                     t[10].constData(), t[11].constData(), t[12].constData(), t[13].constData(),
                                     t[14].constData(), t[15].constData(), t[16].constData(), t[17].constData(),
                                     t[18].constData(), t[19].constData(), p.iPartnerSex, t[20].constData(),
                                     t[21].constData(), t[22].constData(), t[23].constData());
    });
    return m_initResult;
}

void TAS_ASInterface::AddFailureText()
{
    std::vector<char> buffer = AsGuardedBuffer(AS_ERROR_BUFFER);
    Guarded(AS_EXPORT_GET_LAST_ERROR, 0, [&] { return m_entries->At<AS_GetLastASCoError>(Entries::LastError)(buffer.data()); });
    // Both tests are needed: the guard shows writes beyond the end, the missing zero a text that
    // just fills the buffer.
    const bool tooLong = AsGuardTouched(buffer, AS_ERROR_BUFFER) || !std::memchr(buffer.data(), 0, AS_ERROR_BUFFER);
    m_messages << AsBoundedText(buffer.data(), AS_ERROR_BUFFER);
    if (tooLong)
        m_messages << AsTooLongMessage(AS_EXPORT_GET_LAST_ERROR);
}

int TAS_ASInterface::Search(const QString &country, const QString &postalCode, const QString &town,
                            const QStringList &crafts, int logic, int craftSchema)
{
    // Messages from an earlier binding go as well, so a caller who wants to show them has to read
    // them before searching.
    m_messages.clear();
    const int init = InitModuleOnce();
    if (init != AS_OK)
        return init;
    // Emptied only after a successful start. From here on a failing step leaves the list empty,
    // and pointers obtained earlier from GetEnterprise are invalid.
    m_enterprises.clear();

    // The encoded texts are named variables because the call receives bare pointers into them.
    const QByteArray c = EncodeWindows1252(country);
    const QByteArray pc = EncodeWindows1252(postalCode);
    const QByteArray tn = EncodeWindows1252(town);
    int result = Guarded(AS_EXPORT_INIT_QUERY, 0, [&] {
        return m_entries->At<AS_InitQuery>(Entries::InitQuery)(c.constData(), pc.constData(), tn.constData(), logic, craftSchema, 0);
    });
    if (result != AS_OK) {
        AddFailureText();
        return result;
    }
    for (const QString &craft : crafts) {
        // "#" and a number name the craft by its number; anything else is its description.
        const bool byNumber = craft.startsWith(QLatin1Char('#'));
        // Exactly one of the two is filled from the craft: "#12" gives the number "12" and an
        // empty description, while "Dach" gives the description and an empty number.
        const QByteArray description = byNumber ? QByteArray() : EncodeWindows1252(craft);
        const QByteArray number = byNumber ? EncodeWindows1252(craft.mid(1)) : QByteArray();
        result = Guarded(AS_EXPORT_ADD_CRAFT, 0,
                         [&] { return m_entries->At<AS_AddCraft>(Entries::AddCraft)(description.constData(), number.constData()); });
        if (result != AS_OK) {
            AddFailureText();
            return result;
        }
    }
    // Here only a negative result is a failure, so an exception must yield -1; a 0 would go on to
    // the fetch.
    result = Guarded(AS_EXPORT_DO_QUERY, -1, [&] { return m_entries->At<AS_DoQuery>(Entries::DoQuery)(); });
    if (result < 0) {
        AddFailureText();
        return result;
    }
    return FetchEnterprises();
}

int TAS_ASInterface::FetchEnterprises()
{
    TAS_EnterpriseData data;
    bool tooLong = false;
    for (;;) {
        data.Clear();
        const int got = Guarded(AS_EXPORT_GET_NEXT_ENTERPRISE, 0, [&] {
            return m_entries->At<AS_GetNextEnterprise>(Entries::GetNext)(&data.iASID, &data.iStatus, &data.iVersion, data.Buffer(0),
                                                data.Buffer(1), data.Buffer(2), data.Buffer(3), data.Buffer(4),
                                                data.Buffer(5), data.Buffer(6), data.Buffer(7), data.Buffer(8),
                                                data.Buffer(9), data.Buffer(10), data.Buffer(11), data.Buffer(12),
                                                data.Buffer(13), data.Buffer(14), data.Buffer(15), data.Buffer(16),
                                                data.Buffer(17));
        });
        // Any result other than AS_OK ends the list, also the 0 after an exception. The
        // enterprises fetched before it are kept and counted.
        if (got != AS_OK)
            break;
        for (int i = 0; i < AS_ENTERPRISE_TEXTS; ++i) {
            if (data.Overrun(i) || data.Unterminated(i)) {
                // One message is enough for the whole fetch: it names the first buffer that did
                // not fit, and later ones, in this enterprise or the next, add none. The
                // enterprise itself is kept with its text cut.
                if (!tooLong)
                    m_messages << AsTooLongMessage(kAsBufferNames[size_t(i)]);
                tooLong = true;
            }
        }
        auto address = std::make_unique<TAS_EnterpriseAddress>();
        data.CopyTo(*address);
        m_enterprises.push_back(std::move(address));
        // Tested after each addition, so the list never grows beyond kAsMaxEnterprises, and what
        // was fetched up to then stays available.
        if (Count() >= kAsMaxEnterprises) {
            m_messages << QStringLiteral("Die AS DLL liefert mehr als %1 Unternehmen; die Abfrage wurde abgebrochen !")
                              .arg(kAsMaxEnterprises);
            break;
        }
    }
    return Count();
}

const TAS_EnterpriseAddress *TAS_ASInterface::GetEnterprise(int index) const
{
    // The interface keeps ownership: the pointer is good until a later search empties the list or
    // the interface is destroyed.
    return index >= 0 && index < Count() ? m_enterprises[size_t(index)].get() : nullptr;
}

QString TAS_ASInterface::VersionText()
{
    if (!m_active || !m_entries->Bound())
        return QStringLiteral("AS Interface nicht aktiviert oder DLL nicht gefunden !");
    std::vector<char> buffer = AsGuardedBuffer(AS_VERSION_BUFFER);
    // The result is not used. If the call throws, the message is added and the text is whatever
    // the buffer holds, empty when nothing was written.
    Guarded(AS_EXPORT_GET_VERSION, 0, [&] { return m_entries->At<AS_GetVersionOfDLL>(Entries::GetVersion)(buffer.data()); });
    return AsBoundedText(buffer.data(), AS_VERSION_BUFFER);
}

bool IsASInterfaceAvailable(const QString &libraryFile)
{
    // A full binding is tried, so a file that loads but lacks one of the exports counts as
    // unavailable. The library's start is not called, and the messages that tell the reason are
    // lost with the probe.
    TAS_ASInterface probe(libraryFile);
    probe.SetActive(true);
    return probe.Active();
}
