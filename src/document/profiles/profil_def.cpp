#include "document/profiles/profil_def.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/file_name_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace
{

const QString kSystem = QStringLiteral("System");
const QString kProfil = QStringLiteral("Profil");

QString Key(const char *name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

// The number that ends an internal name ("Spalte12" gives 12); 0 for a name without trailing
// digits.
qint64 TrailingNumber(const QString &name)
{
    qsizetype i = name.size();
    while (i > 0 && name.at(i - 1) >= u'0' && name.at(i - 1) <= u'9')
        --i;
    if (i == name.size())
        return 0;
    bool ok = false;
    const qint64 v = name.mid(i).toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

TKX_ProfilDef::TKX_ProfilDef() : m_formulars(std::make_unique<TKX_FormularList>(this)) {}

TKX_ProfilDef::~TKX_ProfilDef()
{
    // While the profile is whole, so that every column can leave the caption list.
    m_formulars->ClearFormulars();
    ClearFields();
}

// ---- file and header ------------------------------------------------------------------------

void TKX_ProfilDef::SetFolder(const QString &folder)
{
    m_folder = ProfileFolderPath(folder);
}

void TKX_ProfilDef::SetFileName(const QString &path)
{
    const QString normalized = NormalizeStoredPath(path);
    const QString name = StoredFileName(normalized);
    const QString folder = normalized.left(normalized.size() - name.size());
    if (m_folder.isEmpty() && !folder.isEmpty())
        SetFolder(folder);
    m_fileName = name;
}

QString TKX_ProfilDef::GetFullFileName() const
{
    if (m_fileName.isEmpty())
        return {};
    return m_folder + m_fileName;
}

void TKX_ProfilDef::SetProfilName(const QString &name)
{
    if (name == m_profilName)
        return;
    m_profilName = name;
    Changed();
}

void TKX_ProfilDef::SetProfilType(const QString &type)
{
    const QString upper = UpperAscii(type);
    if (upper == m_profilType)
        return;
    m_profilType = upper;
    m_icon = ProfilTypeIcon(upper);
    Changed();
}

int TKX_ProfilDef::GetProfilTypeIndex() const
{
    return ProfilTypeIndex(m_profilType);
}

QString TKX_ProfilDef::LocateFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return {};
    return FindInFolder(m_folder.isEmpty() ? QStringLiteral(".") : m_folder, fileName);
}

void TKX_ProfilDef::TakeFileDate(const QString &path)
{
    m_fileDate = QDateTimeToDateTime(QFileInfo(path).lastModified());
}

// ---- columns --------------------------------------------------------------------------------

bool TKX_ProfilDef::IsNameTaken(const QString &intName) const
{
    return FindByIntName(intName) != nullptr;
}

TKX_ProfilField *TKX_ProfilDef::AddField(const TKX_NewColumn &settings)
{
    const QString &prefix = settings.Prefix;
    auto column = std::make_unique<TKX_ProfilField>(this);
    // Count + 1 as always, but never a name another column already has (files may have gaps).
    int k = Count() + 1;
    while (IsNameTaken(prefix + QString::number(k)))
        ++k;
    column->SetIntName(prefix + QString::number(k));
    column->SetName(settings.Name);
    column->SetPosition(settings.Position);
    column->SetFileIndex(settings.Position);
    column->SetDataType(settings.DataType);
    column->SetLength(settings.Length);
    column->SetDecimals(settings.Decimals);
    column->SetAlignment(IndexToAlignment(settings.AlignmentIndex));
    column->SetLink(settings.Link);
    column->SetFieldPos(settings.FieldPos);
    column->SetVisible(settings.Visible);
    column->SetCaption(settings.Caption);
    column->SetUseNameInCapt(settings.UseNameInCapt);
    column->SetIndexInCapt(settings.IndexInCapt);
    column->SetAutoSize(settings.AutoSize);
    column->SetMergeCol(settings.MergeCol);
    column->SetReadOnly(settings.ReadOnly);
    column->SetNotModify(settings.NotModify);
    TKX_ProfilField *added = TKX_FieldList::AddField(std::move(column));
    Changed();
    return added;
}

void TKX_ProfilDef::AddSystemColumns(bool withCore)
{
    struct SystemColumn {
        bool core;
        int link;
        const char *name;
        int dataType;
        int length;
        int alignmentIndex;
        bool visible;
        bool caption;
        int indexInCapt;
        bool mergeCol;
        bool readOnly;
    };
    static const SystemColumn columns[] = {
        {true, lkActivity, "Vorgang", pdtFormattedText, 50, 1, true, true, 0, true, false},
        {true, lkDuration, "Dauer", pdtInteger, 8, 2, true, false, -1, false, false},
        {true, lkStartDate, "Start", pdtDate, 14, 2, true, false, -1, false, false},
        {true, lkEndDate, "Ende", pdtDate, 14, 2, true, false, -1, false, false},
        {false, lkDurationMinutes, "Dauer in Minuten", pdtInteger, 15, 2, false, false, -1, false, false},
        {false, lkStartTime, "Startzeit", pdtDate, 8, 2, false, false, -1, false, false},
        {false, lkEndTime, "Endezeit", pdtDate, 8, 2, false, false, -1, false, false},
        {false, lkLinkInfo, "Link info", pdtFormattedText, 30, 0, false, false, -1, true, true},
    };

    const bool wasUpdating = IsUpdating();
    SetUpdating(true);
    int position = Count();
    for (const SystemColumn &c : columns) {
        if (c.core && !withCore)
            continue;
        // The link text column is known by its name as well: one under another name must not
        // get a twin.
        const bool present = c.link == lkLinkInfo
                                 ? (FindByName(QLatin1String(c.name)) || IndexOfLink(lkLinkInfo) >= 0)
                                 : IndexOfLink(c.link) >= 0;
        if (present)
            continue;
        AddField({.Name = QString::fromUtf8(c.name),
                  .Position = position++,
                  .DataType = c.dataType,
                  .Length = c.length,
                  .AlignmentIndex = c.alignmentIndex,
                  .Link = c.link,
                  .Visible = c.visible,
                  .Caption = c.caption,
                  .IndexInCapt = c.indexInCapt,
                  .MergeCol = c.mergeCol,
                  .ReadOnly = c.readOnly});
    }
    SetUpdating(false);
    if (m_version != QLatin1String(kCurrentVersion)) {
        // Older profiles kept the shown number and the second fixed column anywhere; the table
        // expects them in front.
        if (TKX_ProfilField *shown = FindByLink(lkShownNumber); shown && IndexOf(shown) != 0)
            shown->SetPosition(0);
        if (TKX_ProfilField *second = FindByLink(lkSecondFixedColumn); second && IndexOf(second) > 1)
            second->SetPosition(1);
        m_version = QString::fromLatin1(kCurrentVersion);
    }
    SetUpdating(wasUpdating);
}

bool TKX_ProfilDef::DeleteByName(const QString &name)
{
    TKX_ProfilField *column = FindByName(name);
    if (!column || column->Fixed())
        return false;
    const QString intName = column->IntName();
    for (int i = 0; i < m_formulars->Count(); ++i)
        m_formulars->GetFormular(i)->PrintedColumns().DeleteByIntName(intName);
    RemoveAt(IndexOf(column));
    Changed();
    return true;
}

int TKX_ProfilDef::GetNextColumnNumber() const
{
    qint64 highest = 0;
    for (const auto &f : m_fields)
        highest = std::max(highest, TrailingNumber(f->IntName()));
    return static_cast<int>(std::min<qint64>(highest + 1, std::numeric_limits<int>::max()));
}

void TKX_ProfilDef::RebuildBarTexts()
{
    m_barTexts.clear();
    for (const auto &f : m_fields)
        if (f->BarText().Position() > 0)
            m_barTexts.push_back(&f->BarText());
}

bool TKX_ProfilDef::HasSameColumns(const TKX_ProfilDef &other) const
{
    if (Count() != other.Count())
        return false;
    for (const auto &f : m_fields) {
        const TKX_ProfilField *match = other.FindByName(f->Name());
        if (!match || match->Link() != f->Link())
            return false;
    }
    return true;
}

void TKX_ProfilDef::ForgetField(TKX_ProfilField *column)
{
    std::erase(m_captionList, column);
    TKX_FieldList::ForgetField(column);
}

void TKX_ProfilDef::FieldAdded(TKX_ProfilField *column)
{
    if (column->Caption() &&
        std::find(m_captionList.begin(), m_captionList.end(), column) == m_captionList.end())
        m_captionList.push_back(column);
}

// The hint order follows the stored caption numbers; columns without a number come last in
// list order.
void TKX_ProfilDef::RebuildCaptionList()
{
    m_captionList.clear();
    for (const auto &f : m_fields)
        if (f->Caption())
            m_captionList.push_back(f.get());
    std::stable_sort(m_captionList.begin(), m_captionList.end(), [](const auto *a, const auto *b) {
        const int x = a->StoredIndexInCapt();
        const int y = b->StoredIndexInCapt();
        if ((x < 0) != (y < 0))
            return y < 0;
        return x < y;
    });
    for (int i = 0; i < static_cast<int>(m_captionList.size()); ++i)
        m_captionList[i]->SetStoredIndexInCapt(i);
}

// ---- changes --------------------------------------------------------------------------------

bool TKX_ProfilDef::IsModified() const
{
    return TotalChangeCount() > 0;
}

int TKX_ProfilDef::TotalChangeCount() const
{
    int total = ChangeCount();
    for (int i = 0; i < m_formulars->Count(); ++i)
        total += m_formulars->GetFormular(i)->PrintedColumns().ChangeCount();
    return total;
}

void TKX_ProfilDef::ClearAllChanged()
{
    ClearChanged();
    for (int i = 0; i < m_formulars->Count(); ++i)
        m_formulars->GetFormular(i)->PrintedColumns().ClearChanged();
}

// ---- copy and files -------------------------------------------------------------------------

void TKX_ProfilDef::Assign(const TKX_ProfilDef &other)
{
    if (&other == this)
        return;
    SetProfilName(other.m_profilName);
    m_fileName = other.m_fileName;
    m_active = other.m_active;
    SetProfilType(other.m_profilType);
    ClearFields();
    AssignFields(other);
    RebuildCaptionList();
    m_formulars->ClearFormulars();
    m_formulars->AssignFrom(*other.m_formulars);
}

bool TKX_ProfilDef::LoadFromFile()
{
    if (m_fileName.isEmpty())
        return false;
    QString path = LocateFile(m_fileName);
    // The standard profile stands in for a missing one, once and only from the same folder.
    if (path.isEmpty() && !SameNameIgnoringCase(m_fileName, QLatin1String(kFallbackFileName)))
        path = LocateFile(QLatin1String(kFallbackFileName));
    if (path.isEmpty())
        return false;
    TKX_IniFile ini;
    if (!ini.Load(path))
        return false;

    const bool wasUpdating = IsUpdating();
    SetUpdating(true);
    m_fileName = QFileInfo(path).fileName();
    TakeFileDate(path);
    ReadFromIni(ini);
    SetUpdating(wasUpdating);
    ClearAllChanged();
    return true;
}

void TKX_ProfilDef::ReadFromIni(const TKX_IniFile &ini)
{
    m_formulars->ClearFormulars();
    ClearFields();
    m_typeText = ini.ReadString(kSystem, QStringLiteral("Type"));
    m_version = ini.ReadString(kSystem, QStringLiteral("Version"));
    m_profilName = ini.ReadString(kProfil, QStringLiteral("Profil"));
    SetProfilType(ini.ReadString(kSystem, QStringLiteral("Typ"), QLatin1String(kPtZivizav)));
    const QString fileVersion = m_version;
    const bool oldFormat = fileVersion == QLatin1String("1.0") || fileVersion == QLatin1String("2.0");

    std::vector<std::unique_ptr<TKX_ProfilField>> columns;
    for (int n = 0;; ++n) {
        const QString name = ini.ReadString(kProfil, Key("Name", n));
        if (name.isEmpty())
            break;
        auto c = std::make_unique<TKX_ProfilField>(this);
        if (oldFormat) {
            c->SetIntName(QStringLiteral("Spalte") + QString::number(n + 1));
            c->SetPosition(n);
        } else {
            c->SetIntName(ini.ReadString(kProfil, Key("IntName", n)));
            c->SetPosition(ini.ReadInteger(kProfil, Key("Position", n), n));
        }
        c->SetName(name);
        int dataType = ini.ReadInteger(kProfil, Key("Datentyp", n), 0);
        if (dataType < 0 || dataType > 6)
            dataType = pdtUnknown;
        c->SetDataType(dataType);
        const int length = ini.ReadInteger(kProfil, Key("Laenge", n), 0);
        c->SetLength(length);
        c->SetDisplayLength(length);
        c->SetDecimals(ini.ReadInteger(kProfil, Key("Nachkomma", n), 0));
        c->SetAlignment(IndexToAlignment(ini.ReadInteger(kProfil, Key("Ausrichtung", n), 0)));
        c->SetLink(ini.ReadInteger(kProfil, Key("Link", n), 0));
        c->SetFieldPos(ini.ReadInteger(kProfil, Key("FieldPos", n), 0));
        c->SetVisible(ini.ReadBool(kProfil, Key("Visible", n), true));
        c->SetCaption(ini.ReadBool(kProfil, Key("Caption", n), false));
        c->SetUseNameInCapt(ini.ReadBool(kProfil, Key("UseNameInCapt", n), false));
        c->SetStoredIndexInCapt(ini.ReadInteger(kProfil, Key("IndexInCapt", n), -1));
        c->SetAutoSize(ini.ReadBool(kProfil, Key("AutoSize", n), false));
        c->SetMergeCol(ini.ReadBool(kProfil, Key("MergeCol", n), false));
        c->SetReadOnly(ini.ReadBool(kProfil, Key("ReadOnly", n), false));
        c->SetNotModify(ini.ReadBool(kProfil, Key("NotModify", n), false));
        const int barTextPosition = ini.ReadInteger(kProfil, Key("BarTextPosition", n), 0);
        if (barTextPosition > 0) {
            c->BarText().SetPosition(barTextPosition);
            c->BarText().SetCaption(TKX_ProfilBarText::PositionCaption(barTextPosition));
        }
        c->SetFileIndex(n);
        columns.push_back(std::move(c));
    }

    // Table order is position order; equal positions keep their file order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const auto &a, const auto &b) { return a->Position() < b->Position(); });

    // Columns stored without an internal name get one that no other column of the file uses.
    QSet<QString> taken;
    for (const auto &c : columns)
        if (!c->IntName().isEmpty())
            taken.insert(UpperAscii(c->IntName()));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (!columns[i]->IntName().isEmpty())
            continue;
        int k = i + 1;
        while (taken.contains(UpperAscii(QStringLiteral("Spalte") + QString::number(k))))
            ++k;
        columns[i]->SetIntName(QStringLiteral("Spalte") + QString::number(k));
        taken.insert(UpperAscii(columns[i]->IntName()));
    }

    for (auto &c : columns) {
        TKX_ProfilField *added = TKX_FieldList::AddField(std::move(c));
        if (added->BarText().Position() > 0)
            added->BarText().SetFieldName(added->IntName());
    }
    RebuildCaptionList();

    if (m_version != QLatin1String(kCurrentVersion))
        AddSystemColumns(false);

    // The forms follow the rules of the version the file states, even after the columns were
    // brought up to date.
    m_formulars->LoadFromFile(ini, fileVersion);
}

void TKX_ProfilDef::WriteToIni(TKX_IniFile &ini, const QString &version) const
{
    if (UpperAscii(QFileInfo(m_fileName).suffix()) == QLatin1String("KVF")) {
        ini.WriteString(kSystem, QStringLiteral("Type"), QLatin1String(kFileTypeText));
        ini.WriteString(kSystem, QStringLiteral("Version"), version);
        ini.WriteString(kSystem, QStringLiteral("Typ"), m_profilType);
    }
    ini.EraseSection(kProfil);
    ini.WriteString(kProfil, QStringLiteral("Profil"), OneLineText(m_profilName));
    const bool current = version.compare(QLatin1String(kCurrentVersion)) >= 0;
    // The reader puts the columns in the order of their positions (equal ones in file order), so
    // the positions are written never falling in table order and never below 0 (-1 would be
    // placed anew): the table order comes back as it is, whatever positions were set meanwhile.
    int position = 0;
    int n = 0;
    for (const auto &f : m_fields) {
        if (f->Name().isEmpty())
            continue;
        position = std::max(position, f->Position());
        ini.WriteString(kProfil, Key("IntName", n), OneLineText(f->IntName()));
        ini.WriteInteger(kProfil, Key("Position", n), position);
        ini.WriteString(kProfil, Key("Name", n), OneLineText(f->Name()));
        const int dataType = f->DataType();
        ini.WriteInteger(kProfil, Key("Datentyp", n), (dataType >= 1 && dataType <= 6) ? dataType : 0);
        ini.WriteInteger(kProfil, Key("Laenge", n), f->Length());
        ini.WriteInteger(kProfil, Key("Nachkomma", n), f->Decimals());
        ini.WriteInteger(kProfil, Key("Ausrichtung", n), AlignmentToIndex(f->Alignment()));
        ini.WriteInteger(kProfil, Key("Link", n), f->Link());
        ini.WriteInteger(kProfil, Key("FieldPos", n), f->FieldPos());
        ini.WriteBool(kProfil, Key("Visible", n), f->Visible());
        if (current) {
            ini.WriteBool(kProfil, Key("Caption", n), f->Caption());
            ini.WriteBool(kProfil, Key("UseNameInCapt", n), f->UseNameInCapt());
            ini.WriteInteger(kProfil, Key("IndexInCapt", n), f->GetIndexInCapt());
            ini.WriteBool(kProfil, Key("AutoSize", n), f->AutoSize());
            ini.WriteBool(kProfil, Key("MergeCol", n), f->MergeCol());
            ini.WriteBool(kProfil, Key("ReadOnly", n), f->ReadOnly());
            ini.WriteBool(kProfil, Key("NotModify", n), f->NotModify());
            if (f->BarText().Position() > 0)
                ini.WriteInteger(kProfil, Key("BarTextPosition", n), f->BarText().Position());
        }
        ++n;
    }
    m_formulars->SaveToFile(ini);
}

bool TKX_ProfilDef::SaveToFile(const QString &version)
{
    if (m_fileName.isEmpty())
        return false;
    // An existing file whose name differs only in case is the profile's file.
    const QString existing = LocateFile(m_fileName);
    const QString target = existing.isEmpty() ? GetFullFileName() : existing;

    TKX_IniFile ini;
    WriteToIni(ini, version);

    if (!existing.isEmpty()) {
        // The previous file stays under its backup name; the new one replaces it atomically.
        const QString backup = BackupFileName(target);
        QFile::remove(backup);
        QFile::copy(target, backup);
    }
    if (!ini.SaveAs(target)) {
        CurrentPrompt().Tell(
            pkWarning,
            QStringLiteral("Die Datei:\r\n<%1>\r\nkonnte nicht erstellt werden").arg(GetFullFileName()));
        return false;
    }
    m_fileName = QFileInfo(target).fileName();
    ClearAllChanged();
    TakeFileDate(target);
    return true;
}

bool TKX_ProfilDef::ReadHeader()
{
    const QString path = LocateFile(m_fileName);
    if (path.isEmpty())
        return false;
    TKX_IniFile ini;
    if (!ini.Load(path))
        return false;
    // Only the header: the profile must not count as changed, or saving it would write a
    // profile without its columns.
    m_typeText = ini.ReadString(kSystem, QStringLiteral("Type"));
    m_version = ini.ReadString(kSystem, QStringLiteral("Version"));
    m_profilName = ini.ReadString(kProfil, QStringLiteral("Profil"));
    m_profilType = UpperAscii(ini.ReadString(kSystem, QStringLiteral("Typ"), QLatin1String(kPtZivizav)));
    m_icon = ProfilTypeIcon(m_profilType);
    m_fileName = QFileInfo(path).fileName();
    TakeFileDate(path);
    return true;
}
