/*
 * Holds an INI file in memory as an ordered list of sections with their lines, so that comments,
 * blank lines and the order of entries survive loading and saving. Loading parses the lines into
 * sections; reads and writes then work on memory, and the disk is touched again on saving. Two
 * levels of hash index, section name to position and key to line, make lookups quick and blind to
 * letter case. The indexes hold positions, so code that inserts or removes sections or lines has
 * to bring them up to date before the next lookup.
 */
#include "foundation/ini_file.h"

#include "foundation/number_format.h"
#include "foundation/text_codec.h"

#include <algorithm>

TKX_IniFile::TKX_IniFile() = default;

TKX_IniFile::TKX_IniFile(const QString &fileName)
{
    // The result is dropped: a file that can't be read leaves an empty object that still knows its
    // file name.
    Load(fileName);
}

TKX_IniFile::~TKX_IniFile() = default;
TKX_IniFile::TKX_IniFile(TKX_IniFile &&) noexcept = default;
TKX_IniFile &TKX_IniFile::operator=(TKX_IniFile &&) noexcept = default;

TKX_IniFile::TKX_IniFile(const TKX_IniFile &other) : m_fileName(other.m_fileName)
{
    // Sections are held by unique_ptr, so each is cloned. The section index holds positions, not
    // pointers, and can be copied as it is.
    for (const auto &s : other.m_sections)
        m_sections.push_back(std::make_unique<Section>(*s));
    m_sectionIndex = other.m_sectionIndex;
}

TKX_IniFile &TKX_IniFile::operator=(const TKX_IniFile &other)
{
    if (this != &other) {
        // The copy is finished before this object changes, so an exception while copying leaves
        // the old contents in place.
        TKX_IniFile copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Rebuilds the key index from the lines. Keys are folded with toLower here and in Find; both must
// fold alike or lookups miss. Lines without a key (comments, blanks, other text) stay out of the
// index.
void TKX_IniFile::Section::Reindex()
{
    // QHash::insert overwrites, so walk backwards to keep the first occurrence.
    index.clear();
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (!lines[i].key.isEmpty())
            index.insert(lines[i].key.toLower(), i);
}

int TKX_IniFile::Section::Find(const QString &key) const
{
    return index.value(key.trimmed().toLower(), -1);
}

// Like Section::Reindex, this walks backwards so that the first of several sections with the same
// name is the one found. The headerless section is left out and can't be reached by name.
void TKX_IniFile::ReindexSections()
{
    m_sectionIndex.clear();
    for (int i = static_cast<int>(m_sections.size()) - 1; i >= 0; --i)
        if (!m_sections[i]->headerless)
            m_sectionIndex.insert(m_sections[i]->name.toLower(), i);
}

TKX_IniFile::Section *TKX_IniFile::FindSection(const QString &name)
{
    const int i = m_sectionIndex.value(name.trimmed().toLower(), -1);
    return i < 0 ? nullptr : m_sections[i].get();
}

const TKX_IniFile::Section *TKX_IniFile::FindSection(const QString &name) const
{
    const int i = m_sectionIndex.value(name.trimmed().toLower(), -1);
    return i < 0 ? nullptr : m_sections[i].get();
}

// Finds the section or appends a new one at the end. The reference stays good when m_sections
// grows, because the vector moves the pointers and not the sections themselves.
TKX_IniFile::Section &TKX_IniFile::SectionFor(const QString &name)
{
    if (Section *s = FindSection(name))
        return *s;
    auto s = std::make_unique<Section>();
    s->name = name.trimmed();
    m_sections.push_back(std::move(s));
    m_sectionIndex.insert(name.trimmed().toLower(), static_cast<int>(m_sections.size()) - 1);
    return *m_sections.back();
}

bool TKX_IniFile::Load(const QString &fileName)
{
    // Set before reading, so that after a failed load the object is empty but Save can still
    // create the file.
    m_fileName = fileName;
    const auto lines = ReadTextFileLines(fileName);
    if (!lines) {
        Clear();
        return false;
    }
    LoadFromLines(*lines);
    return true;
}

void TKX_IniFile::LoadFromText(const QString &text)
{
    LoadFromLines(SplitTextLines(text));
}

void TKX_IniFile::LoadFromLines(const QStringList &lines)
{
    Clear();
    Section *current = nullptr;
    for (const QString &raw : lines) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            auto s = std::make_unique<Section>();
            s->name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            m_sections.push_back(std::move(s));
            current = m_sections.back().get();
            continue;
        }
        if (!current) {
            // Lines before the first header go into a section of their own, which ToLines writes
            // back without a header.
            m_sections.push_back(std::make_unique<Section>());
            current = m_sections.back().get();
            current->headerless = true;
        }
        const qsizetype eq = raw.indexOf(u'=');
        Line line;
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". The key is
        // trimmed but the value keeps its blanks: "a = b" is written back as "a= b". Lines
        // starting with ";" and lines with nothing before the "=" are kept whole in value, with an
        // empty key as the mark.
        if (eq > 0 && !trimmed.startsWith(u';') && !raw.left(eq).trimmed().isEmpty()) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1);
        } else {
            line.value = raw;
        }
        current->lines.push_back(std::move(line));
    }
    // Done once after parsing, as no lookup is needed while the lines come in.
    for (auto &s : m_sections)
        s->Reindex();
    ReindexSections();
}

QStringList TKX_IniFile::ToLines() const
{
    QStringList out;
    for (const auto &s : m_sections) {
        // A header without a name ("[]") is a header all the same and is written back.
        if (!s->headerless)
            out.append(QLatin1Char('[') + s->name + QLatin1Char(']'));
        for (const Line &l : s->lines)
            out.append(l.key.isEmpty() ? l.value : l.key + QLatin1Char('=') + l.value);
    }
    return out;
}

QString TKX_IniFile::ToText() const
{
    return JoinCrLf(ToLines());
}

bool TKX_IniFile::Save(QString *error) const
{
    if (m_fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("Kein Dateiname");
        return false;
    }
    return WriteTextFileLines(m_fileName, ToLines(), error);
}

bool TKX_IniFile::SaveAs(const QString &fileName, QString *error)
{
    // The new name stays in force even when the write fails, and a later Save uses it.
    m_fileName = fileName;
    return Save(error);
}

void TKX_IniFile::Clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

bool TKX_IniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TKX_IniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    return s && s->Find(key) >= 0;
}

QString TKX_IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = FindSection(section);
    if (!s)
        return def;
    const int i = s->Find(key);
    return i < 0 ? def : s->lines[i].value;
}

int TKX_IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const Section *s = FindSection(section);
    if (!s)
        return def;
    const int i = s->Find(key);
    if (i < 0)
        return def;
    // Values keep their blanks from the file, so they are trimmed before conversion; text that is
    // no number gives def.
    return TryStrToInt(s->lines[i].value.trimmed()).value_or(def);
}

int TKX_IniFile::ReadCount(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    if (!s)
        return 0;
    const int count = ReadInteger(section, key, 0);
    // A count can't exceed the lines of its section: 5000 in a section of 12 lines gives 12, and a
    // negative one gives 0. This bounds loops that rely on a number from the file.
    return std::clamp(count, 0, static_cast<int>(s->lines.size()));
}

bool TKX_IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    if (!ValueExists(section, key))
        return def;
    // Whatever is not "0" counts as true, an empty value included; def applies when the key is
    // missing.
    return ReadString(section, key).trimmed() != QLatin1String("0");
}

QStringList TKX_IniFile::ReadSections() const
{
    QStringList out;
    for (int i = 0; i < static_cast<int>(m_sections.size()); ++i)
        if (!m_sections[i]->headerless)
            out.append(m_sections[i]->name);
    return out;
}

QStringList TKX_IniFile::ReadSection(const QString &section) const
{
    QStringList out;
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out.append(l.key);
    return out;
}

QStringList TKX_IniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out.append(l.key + QLatin1Char('=') + l.value);
    return out;
}

QStringList TKX_IniFile::ReadSectionLines(const QString &section) const
{
    QStringList out;
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines) {
            const QString text = l.key.isEmpty() ? l.value : l.key + QLatin1Char('=') + l.value;
            // Unlike ReadSectionValues, this keeps comments and other lines without a key, and
            // drops blank lines.
            if (!text.trimmed().isEmpty())
                out.append(text);
        }
    return out;
}

QStringList TKX_IniFile::ReadNumbered(const QString &section, const QString &prefix, int first) const
{
    QStringList out;
    const Section *s = FindSection(section);
    if (!s)
        return out;
    // Stops at the first missing number: with keys 1, 2 and 4 and first = 1, the values of 1 and 2
    // are returned.
    for (int n = first;; ++n) {
        const int i = s->Find(prefix + QString::number(n));
        if (i < 0)
            break;
        out.append(s->lines[i].value);
    }
    return out;
}

void TKX_IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &s = SectionFor(section);
    const int i = s.Find(key);
    if (i >= 0) {
        // Changed in place, so the key keeps its position and its spelling in the file, and the
        // index stays valid.
        s.lines[i].value = value;
        return;
    }
    // Keep trailing blank lines of the section after the new key.
    int pos = static_cast<int>(s.lines.size());
    // With the lines a=1, b=2 and a blank one, a new key goes to position 2 and the blank line
    // moves to 3.
    while (pos > 0 && s.lines[pos - 1].key.isEmpty() && s.lines[pos - 1].value.trimmed().isEmpty())
        --pos;
    s.lines.insert(s.lines.begin() + pos, Line{key.trimmed(), value});
    // A line added at the very end moves no other, so one index entry is enough; otherwise the
    // index is rebuilt.
    if (pos == static_cast<int>(s.lines.size()) - 1)
        s.index.insert(key.trimmed().toLower(), pos);
    else
        s.Reindex();
}

void TKX_IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TKX_IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TKX_IniFile::WriteNumbered(const QString &section, const QString &prefix, const QStringList &values,
                                int first)
{
    Section &s = SectionFor(section);
    // Remove every numbered key of this prefix, also those beyond a gap.
    const QString lowerPrefix = prefix.toLower();
    // A key goes when the rest after the prefix is a number: for the prefix "Row", "row7" is
    // removed and "RowHeight" stays. A leftover Row3 after writing two values would otherwise be
    // read as a third by ReadNumbered.
    std::erase_if(s.lines, [&](const Line &l) {
        if (l.key.isEmpty() || !l.key.toLower().startsWith(lowerPrefix))
            return false;
        bool ok = false;
        l.key.mid(prefix.size()).toInt(&ok);
        return ok;
    });
    // Must come before the writes below, since WriteString looks keys up by the positions that the
    // removal has shifted.
    s.Reindex();
    for (int i = 0; i < values.size(); ++i)
        WriteString(section, prefix + QString::number(first + i), values[i]);
}

void TKX_IniFile::WriteSectionLines(const QString &section, const QStringList &lines)
{
    Section &s = SectionFor(section);
    // The old lines are replaced as a whole, while the section keeps its place among the others. A
    // section that doesn't exist yet is created, even for an empty list.
    s.lines.clear();
    for (const QString &raw : lines) {
        const qsizetype eq = raw.indexOf(u'=');
        if (eq > 0 && !raw.left(eq).trimmed().isEmpty())
            s.lines.push_back(Line{raw.left(eq).trimmed(), raw.mid(eq + 1)});
        else
            s.lines.push_back(Line{QString(), raw});
    }
    s.Reindex();
}

void TKX_IniFile::EraseSection(const QString &section)
{
    const int i = m_sectionIndex.value(section.trimmed().toLower(), -1);
    if (i < 0)
        return;
    m_sections.erase(m_sections.begin() + i);
    // Sections behind the erased one have moved up by one, so their stored positions are stale
    // until this runs.
    ReindexSections();
}

void TKX_IniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = FindSection(section);
    if (!s)
        return;
    const QString lower = key.trimmed().toLower();
    // Removes repeated keys as well, not just the indexed first one; a remaining duplicate would
    // become the key's value after Reindex.
    std::erase_if(s->lines, [&](const Line &l) { return !l.key.isEmpty() && l.key.toLower() == lower; });
    s->Reindex();
}
