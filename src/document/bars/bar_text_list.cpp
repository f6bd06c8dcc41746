#include "document/bars/bar_text_list.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_lines.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/text_file.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <atomic>

namespace
{

// A bar's own text tells its bar when it changes (the texts know no column).
[[maybe_unused]] const bool kTextsTellTheirBar = [] {
    TKX_ProfilBarText::ColumnlessChanged = [](TKX_ProfilBarText &text) {
        if (const TKX_BarTextList *list = static_cast<TKX_BarText &>(text).List())
            list->MarkOwner();
    };
    return true;
}();

// The order in which free positions are offered: above, in, below, left, right.
constexpr std::array<int, 5> kFreePositionOrder = {4, 2, 5, 1, 3};

// File codes by position 0-5.
constexpr std::array<int, 6> kFileCodes = {3, 1, 0, 2, 4, 5};

// The text a bar has at a position that no profile text fills.
std::unique_ptr<TKX_BarText> EmptyTextAt(int position)
{
    auto text = std::make_unique<TKX_BarText>();
    text->SetPosition(position);
    text->SetCaption(TKX_ProfilBarText::PositionCaption(position));
    return text;
}

// The empty text at a position (1 to 5), made once; its keys are written in a given font.
const TKX_BarText &EmptyTextOf(int position)
{
    static const std::array<std::unique_ptr<TKX_BarText>, 5> empty = {
        EmptyTextAt(1), EmptyTextAt(2), EmptyTextAt(3), EmptyTextAt(4), EmptyTextAt(5),
    };
    return *empty[size_t(position - 1)];
}

// The seven keys of one text of the section.
void WriteTextKeys(TKX_PlanBytes &out, int n, const TKX_ProfilBarText &text, const TKX_Font &font)
{
    // Most texts of a plan share one font: its text is made once.
    thread_local TKX_Font lastFont;
    thread_local QString lastFontText = FontToText(lastFont);
    if (!(font == lastFont)) {
        lastFont = font;
        lastFontText = FontToText(font);
    }
    out.AppendKey("BalkenFieldName", n);
    out.AppendOneLine(text.FieldName());
    out.EndLine();
    out.AppendKey("BalkenSchrift", n);
    out.AppendText(lastFontText);
    out.EndLine();
    out.AppendKey("BalkenFarbeSchrift", n);
    out.AppendNumber(text.FontColor());
    out.EndLine();
    out.AppendKey("BalkenVisible", n);
    out.Append(text.Visible() ? "1\r\n" : "0\r\n");
    out.AppendKey("BalkenValue", n);
    out.AppendOneLine(text.Value());
    out.EndLine();
    out.AppendKey("BalkenPlanField", n);
    out.Append(text.PlanField() ? "1\r\n" : "0\r\n");
    out.AppendKey("BalkenValPos", n);
    out.AppendNumber(TKX_BarTextList::PositionToFileCode(text.Position()));
    out.EndLine();
}

// Gives the target what a text read from a section sets, with the field name it takes.
void TakeFields(TKX_BarText &target, const TKX_BarText &read, const QString &fieldName)
{
    target.SetFieldName(fieldName);
    target.SetFont(read.Font());
    target.SetFontColor(read.FontColor());
    target.SetVisible(read.Visible());
    target.SetValue(read.Value());
    target.SetPlanField(read.PlanField());
}

} // namespace

// Copies of a profile's texts as every bar made from it starts with, and how many texts such
// a bar holds once the empty texts of the other positions are added.
struct TKX_BarTextTemplate {
    std::vector<std::unique_ptr<TKX_BarText>> texts;
    int count = 0;
    // The lists holding it and the handles given out (BarTextTemplateOf): the last of them
    // frees it. Lists are filled on several threads.
    mutable std::atomic<int> holders{0};
};

// A text a section gave a list while its texts are pending: what the section set, the caption
// and position being those of the pending text it replaces. The field name and font are held
// only when they are not the pending text's (most bars keep both), so that a bar with a text of
// its own holds little more than the value.
struct TKX_BarTextList::OwnText {
    struct NameAndFont {
        QString fieldName;
        TKX_Font font;
    };
    QString value;
    std::unique_ptr<NameAndFont> nameAndFont;
    // The next own text (another position).
    std::unique_ptr<OwnText> next;
    int position = 0;
    TColor fontColor = 0;
    bool visible = true;
    bool planField = false;

    // Gives the target what the own text sets over the pending text it replaces.
    void Apply(TKX_BarText &target, const TKX_BarText &pending) const
    {
        target.SetFieldName(nameAndFont ? nameAndFont->fieldName : pending.FieldName());
        target.SetFont(nameAndFont ? nameAndFont->font : pending.Font());
        target.SetFontColor(fontColor);
        target.SetVisible(visible);
        target.SetValue(value);
        target.SetPlanField(planField);
    }
    // The text it stands for.
    void MakeText(TKX_BarText &made, const TKX_BarText &pending) const
    {
        made.Assign(pending);
        Apply(made, pending);
    }
    // Takes what a text read sets, with the field name it takes, over the pending text.
    void Take(const TKX_BarText &read, const QString &fieldName, const TKX_BarText &pending)
    {
        if (fieldName == pending.FieldName() && read.Font() == pending.Font())
            nameAndFont.reset();
        else
            nameAndFont = std::make_unique<NameAndFont>(NameAndFont{fieldName, read.Font()});
        fontColor = read.FontColor();
        visible = read.Visible();
        value = read.Value();
        planField = read.PlanField();
    }
};

struct TKX_BarTextList::Rare {
    // The text a section is reading, from its field-name key to its position key.
    std::unique_ptr<TKX_BarText> pending;
    // The default font when it is not the standard one.
    std::unique_ptr<TKX_Font> defaultFont;
};

namespace
{

// The empty text of every position: the template of a list holding nothing else. Never freed,
// and not counted (lists on several threads would contend for its count).
const TKX_BarTextTemplate *EmptyTemplate()
{
    static const TKX_BarTextTemplate *const empty = [] {
        auto *made = new TKX_BarTextTemplate;
        made->count = 5;
        return made;
    }();
    return empty;
}

void ReleaseTemplate(const TKX_BarTextTemplate *made)
{
    if (made != EmptyTemplate() && made->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete made;
}

// The first text a list made from the template holds at a position (1 to 5, or one of the
// template's), before the list's own texts take their places.
const TKX_BarText &PendingTextOf(const TKX_BarTextTemplate &made, int position)
{
    for (const auto &text : made.texts)
        if (text->Position() == position)
            return *text;
    return EmptyTextOf(position);
}

// True when the copy holds what a copy of the text holds now.
bool SameText(const TKX_ProfilBarText &copy, const TKX_ProfilBarText &text)
{
    return copy.Position() == text.Position() && copy.FieldName() == text.FieldName() &&
           copy.Font() == text.Font() && copy.FontColor() == text.FontColor() && copy.Visible() == text.Visible() &&
           copy.Value() == text.Value() && copy.PlanField() == text.PlanField();
}

// True when the template holds copies of the texts as they are now.
bool TemplateMatches(const TKX_BarTextTemplate &made, const std::vector<const TKX_ProfilBarText *> &texts)
{
    if (made.texts.size() != texts.size())
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!SameText(*made.texts[i], *texts[i]))
            return false;
    return true;
}

// The template of the profile's texts: made once and shared by a document's bars while the
// texts stay the same.
std::shared_ptr<const TKX_BarTextTemplate> TemplateOf(const std::vector<const TKX_ProfilBarText *> &texts,
                                                      TKX_FieldValueShares *shares)
{
    if (shares)
        if (std::shared_ptr<const TKX_BarTextTemplate> last = shares->KeptBarTexts();
            last && TemplateMatches(*last, texts))
            return last;
    auto *fresh = new TKX_BarTextTemplate;
    fresh->holders.fetch_add(1, std::memory_order_relaxed);
    const std::shared_ptr<const TKX_BarTextTemplate> made(fresh, ReleaseTemplate);
    std::array<bool, 6> held = {};
    for (const TKX_ProfilBarText *text : texts) {
        auto copy = std::make_unique<TKX_BarText>();
        copy->Assign(*text);
        if (copy->Position() >= 0 && copy->Position() <= 5)
            held[size_t(copy->Position())] = true;
        fresh->texts.push_back(std::move(copy));
    }
    fresh->count = int(texts.size());
    for (int position = 1; position <= 5; ++position)
        fresh->count += held[size_t(position)] ? 0 : 1;
    if (shares)
        shares->KeepBarTexts(made);
    return made;
}

std::vector<const TKX_ProfilBarText *> GivenTexts(const std::vector<TKX_ProfilBarText *> &texts)
{
    std::vector<const TKX_ProfilBarText *> given;
    for (const TKX_ProfilBarText *text : texts)
        if (text)
            given.push_back(text);
    return given;
}

} // namespace

TKX_BarTextList::TKX_BarTextList(TKX_BarNode *owner) : m_owner(owner) {}

void TKX_BarTextList::MarkOwner() const
{
    if (m_owner)
        m_owner->MarkSideChanged();
}

TKX_BarTextList::Rare &TKX_BarTextList::EditRare()
{
    MarkOwner();
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

void TKX_BarTextList::DropEmptyRare()
{
    if (m_rare && !m_rare->pending && !m_rare->defaultFont)
        m_rare.reset();
}

const TKX_Font &TKX_BarTextList::DefaultFont() const
{
    static const TKX_Font standard;
    return m_rare && m_rare->defaultFont ? *m_rare->defaultFont : standard;
}

void TKX_BarTextList::SetDefaultFont(const TKX_Font &font)
{
    MarkOwner();
    if (font == TKX_Font()) {
        if (m_rare)
            m_rare->defaultFont.reset();
        DropEmptyRare();
    } else {
        EditRare().defaultFont = std::make_unique<TKX_Font>(font);
    }
}

TKX_BarTextList::~TKX_BarTextList()
{
    ClearBarTexts();
}

void TKX_BarTextList::HoldTemplate(const TKX_BarTextTemplate *made)
{
    DropTemplate();
    if (made && made != EmptyTemplate())
        made->holders.fetch_add(1, std::memory_order_relaxed);
    m_shared = made;
}

void TKX_BarTextList::DropTemplate()
{
    if (m_shared)
        ReleaseTemplate(m_shared);
    m_shared = nullptr;
}

TKX_BarText *TKX_BarTextList::GetBarText(int index) const
{
    return index >= 0 && index < Count() ? Items()[size_t(index)] : nullptr;
}

int TKX_BarTextList::AddBarText(std::unique_ptr<TKX_BarText> text)
{
    MarkOwner();
    if (!text)
        return -1;
    TKX_InlineVector<TKX_BarText *, 1> &items = Items();
    text->m_list = this;
    text->m_index = int(items.size());
    text->SetFont(DefaultFont());
    items.push_back(text.release());
    return Count() - 1;
}

void TKX_BarTextList::AppendCopy(const TKX_ProfilBarText &source)
{
    auto text = std::make_unique<TKX_BarText>();
    TKX_BarText *added = text.get();
    AddBarText(std::move(text));
    // The copy keeps the source's font (it is assigned after the default font).
    added->Assign(source);
}

int TKX_BarTextList::Count() const
{
    return m_shared ? m_shared->count : int(m_items.size());
}

void TKX_BarTextList::AppendCopies(const TKX_BarTextList &other)
{
    MarkOwner();
    if (&other == this)
        return;
    Items(); // this list's pending texts first
    if (other.m_shared == EmptyTemplate() && !other.m_own && m_items.empty()) {
        HoldTemplate(EmptyTemplate()); // copies of the empty texts are the empty texts
        return;
    }
    for (TKX_BarText *text : other.Items())
        AppendCopy(*text);
}

void TKX_BarTextList::AppendCopies(const std::vector<TKX_ProfilBarText *> &texts)
{
    MarkOwner();
    for (const TKX_ProfilBarText *text : texts)
        if (text)
            AppendCopy(*text);
}

void TKX_BarTextList::AddMissingPositions()
{
    Items(); // pending texts first
    if (m_items.empty()) {
        // The five empty texts are the same for every bar: made when first needed.
        HoldTemplate(EmptyTemplate());
        return;
    }
    for (int position = 1; position <= 5; ++position) {
        if (HasPosition(position))
            continue;
        AddBarText(EmptyTextAt(position));
    }
}

TKX_InlineVector<TKX_BarText *, 1> &TKX_BarTextList::Items() const
{
    if (!m_shared)
        return m_items;
    // The texts of its own the list took while pending go to the places of the texts made.
    std::unique_ptr<OwnText> own = std::move(m_own);
    const TKX_BarTextTemplate *shared = m_shared;
    m_shared = nullptr;
    auto *self = const_cast<TKX_BarTextList *>(this);
    // The template's copies, then an empty text in the default font for every position they
    // leave free.
    std::array<bool, 6> held = {};
    for (const auto &text : shared->texts) {
        self->AppendCopy(*text);
        if (text->Position() >= 0 && text->Position() <= 5)
            held[size_t(text->Position())] = true;
    }
    for (int position = 1; position <= 5; ++position)
        if (!held[size_t(position)])
            self->AddBarText(EmptyTextAt(position));
    for (const OwnText *text = own.get(); text; text = text->next.get())
        if (TKX_BarText *target = FindByPosition(text->position))
            text->Apply(*target, PendingTextOf(*shared, text->position));
    ReleaseTemplate(shared);
    return m_items;
}

template <typename Visit> void TKX_BarTextList::VisitTexts(Visit &&visit) const
{
    if (!m_shared) {
        for (const TKX_BarText *text : m_items)
            visit(*text, text->Font());
        return;
    }
    // The first text at each position gives way to an own text there, as Items() does.
    std::array<bool, 6> seen = {};
    const auto visitMade = [this, &visit, &seen](const TKX_BarText &text, const TKX_Font &font) {
        const int position = text.Position();
        if (position >= 0 && position <= 5 && !seen[size_t(position)]) {
            seen[size_t(position)] = true;
            if (const OwnText *own = OwnTextAt(position)) {
                TKX_BarText made;
                own->MakeText(made, text);
                visit(made, made.Font());
                return;
            }
        }
        visit(text, font);
    };
    // The template's copies in their fonts, then an empty text in the default font for every
    // position they leave free.
    std::array<bool, 6> held = {};
    for (const auto &text : m_shared->texts) {
        visitMade(*text, text->Font());
        if (text->Position() >= 0 && text->Position() <= 5)
            held[size_t(text->Position())] = true;
    }
    for (int position = 1; position <= 5; ++position)
        if (!held[size_t(position)])
            visitMade(EmptyTextOf(position), DefaultFont());
}

TKX_BarTextList::OwnText *TKX_BarTextList::OwnTextAt(int position) const
{
    for (OwnText *text = m_own.get(); text; text = text->next.get())
        if (text->position == position)
            return text;
    return nullptr;
}

void TKX_BarTextList::AssignWithAllPositions(const TKX_BarTextList &other)
{
    MarkOwner();
    AppendCopies(other);
    AddMissingPositions();
}

std::shared_ptr<const TKX_BarTextTemplate> BarTextTemplateOf(const std::vector<TKX_ProfilBarText *> &texts,
                                                             TKX_FieldValueShares *shares)
{
    const std::vector<const TKX_ProfilBarText *> given = GivenTexts(texts);
    return given.empty() ? nullptr : TemplateOf(given, shares);
}

void TKX_BarTextList::ShareTemplate(std::shared_ptr<const TKX_BarTextTemplate> made)
{
    MarkOwner();
    if (made && m_items.empty() && !m_shared)
        HoldTemplate(made.get());
}

void TKX_BarTextList::AssignWithAllPositions(const std::vector<TKX_ProfilBarText *> &texts)
{
    MarkOwner();
    if (m_items.empty() && !m_shared) {
        // A new bar: its texts are made when anything reads or changes them.
        TKX_BarDocument *document = m_owner ? m_owner->GetDocument() : nullptr;
        const std::shared_ptr<const TKX_BarTextTemplate> made =
            BarTextTemplateOf(texts, document ? &document->FieldValueShares() : nullptr);
        if (made) {
            HoldTemplate(made.get());
            return;
        }
    }
    AppendCopies(texts);
    AddMissingPositions();
}

void TKX_BarTextList::TruncateTo(int count)
{
    MarkOwner();
    TKX_InlineVector<TKX_BarText *, 1> &items = Items();
    while (int(items.size()) > std::max(count, 0)) {
        delete items.back();
        items.pop_back();
    }
}

void TKX_BarTextList::RemoveBarText(TKX_BarText *text)
{
    MarkOwner();
    if (!text || text->m_list != this || text->m_index < 0 || text->m_index >= Count() ||
        Items()[size_t(text->m_index)] != text)
        return;
    m_items.erase(m_items.begin() + text->m_index);
    delete text;
    Renumber();
}

void TKX_BarTextList::ClearBarTexts()
{
    MarkOwner();
    DropTemplate();
    m_own.reset();
    while (!m_items.empty()) {
        delete m_items.back();
        m_items.pop_back();
    }
}

void TKX_BarTextList::Renumber()
{
    MarkOwner();
    for (int i = 0; i < Count(); ++i)
        Items()[size_t(i)]->m_index = i;
}

TKX_BarText *TKX_BarTextList::FindByPosition(int position) const
{
    for (TKX_BarText *text : Items())
        if (text->Position() == position)
            return text;
    return nullptr;
}

TKX_BarText *TKX_BarTextList::FindByFieldName(const QString &name) const
{
    for (TKX_BarText *text : Items())
        if (text->FieldName() == name)
            return text;
    return nullptr;
}

QString TKX_BarTextList::FieldNameAtPosition(int position) const
{
    const TKX_BarText *text = FindByPosition(position);
    return text ? text->FieldName() : QString();
}

int TKX_BarTextList::FirstEmptyPosition(bool &found) const
{
    std::array<bool, 6> empty{};
    for (const TKX_BarText *text : Items())
        if (text->FieldName().isEmpty() && text->Value().isEmpty())
            empty[size_t(text->PositionIndex())] = true;
    for (int position : kFreePositionOrder) {
        if (empty[size_t(position)]) {
            found = true;
            return position;
        }
    }
    found = false;
    return 4;
}

void TKX_BarTextList::ForEachFilledText(const std::function<void(const TKX_BarText &)> &visit) const
{
    if (m_shared == EmptyTemplate() && !m_own)
        return; // the empty texts of every position
    VisitTexts([&visit](const TKX_BarText &text, const TKX_Font &) {
        if (!text.FieldName().isEmpty() || !text.Value().isEmpty())
            visit(text);
    });
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_BarTextList::PositionToFileCode(int position)
{
    return kFileCodes[size_t(position >= 0 && position <= 5 ? position : 0)];
}

int TKX_BarTextList::FileCodeToPosition(int code)
{
    for (int position = 0; position <= 5; ++position)
        if (kFileCodes[size_t(position)] == code)
            return position;
    return 0;
}

int TKX_BarTextList::WriteSection(TKX_TextFile &file) const
{
    TKX_PlanBytes out(256);
    WriteSection(out);
    return out.TakeInto(file);
}

void TKX_BarTextList::WriteSection(TKX_PlanBytes &out) const
{
    if (!m_owner || (Count() == 0 && m_owner->BarTextForeignKeys().isEmpty()))
        return;
    out.Append("[BARTEXT");
    out.AppendNumber(m_owner->Row);
    out.Append('_');
    out.AppendNumber(m_owner->GetLayerIndex());
    out.Append("]\r\n");
    // Before the texts: a known key among them finds no text of the section yet, and is kept
    // again when read back.
    out.AppendLines(m_owner->BarTextForeignKeys());
    if (m_shared == EmptyTemplate() && !m_own) {
        // The texts the list would make: empty, in the list's default font. Their keys are the
        // same for every bar of that font, so they are made once.
        thread_local TKX_Font font;
        thread_local QByteArray keys;
        if (keys.isEmpty() || !(DefaultFont() == font)) {
            TKX_PlanBytes bytes(1024);
            for (int position = 1; position <= 5; ++position)
                WriteTextKeys(bytes, position - 1, EmptyTextOf(position), DefaultFont());
            font = DefaultFont();
            keys = bytes.Take();
        }
        out.Append(keys.constData(), keys.size());
    } else {
        // Pending texts are written as the made list would hold them, without making them.
        int n = 0;
        VisitTexts([&out, &n](const TKX_BarText &text, const TKX_Font &font) {
            WriteTextKeys(out, n++, text, font);
        });
    }
    out.EndLine();
}

void TKX_BarTextList::ReadKey(QStringView key, QStringView value)
{
    MarkOwner();
    enum Name { FieldName, Font, FontColor, Visible, PlanField, Position, Value, Unknown };
    // Tested in this order, the first name the key contains decides.
    static const std::array<QLatin1String, 7> names = {
        QLatin1String("BALKENFIELDNAME"),    QLatin1String("BALKENSCHRIFT"),
        QLatin1String("BALKENFARBESCHRIFT"), QLatin1String("BALKENVISIBLE"),
        QLatin1String("BALKENPLANFIELD"),    QLatin1String("BALKENVALPOS"),
        QLatin1String("BALKENVALUE"),
    };
    // The keys as written, "BalkenFieldName0" …: one of the names and the text's number, which
    // contains none of the other names.
    static constexpr std::array<std::pair<std::string_view, Name>, 7> written = {{
        {"BALKENFARBESCHRIFT", FontColor},
        {"BALKENFIELDNAME", FieldName},
        {"BALKENPLANFIELD", PlanField},
        {"BALKENSCHRIFT", Font},
        {"BALKENVALPOS", Position},
        {"BALKENVALUE", Value},
        {"BALKENVISIBLE", Visible},
    }};
    static_assert(KeyTableSorted(written));
    qsizetype digits = key.size();
    while (digits > 0 && key[digits - 1] >= u'0' && key[digits - 1] <= u'9')
        --digits;
    int name = TKX_LineKey(key.first(digits)).Find(written, Unknown);
    for (int i = 0; name == Unknown && i < int(names.size()); ++i) {
        if (key.contains(names[size_t(i)], Qt::CaseInsensitive))
            name = i;
    }
    if (name == FieldName) {
        std::unique_ptr<TKX_BarText> &pending = EditRare().pending;
        pending = std::make_unique<TKX_BarText>();
        pending->SetFieldName(value.toString());
        return;
    }
    TKX_BarText *pending = m_rare ? m_rare->pending.get() : nullptr;
    if (name == Unknown || !pending) {
        if (m_owner)
            m_owner->AddBarTextForeignKey(key.toString().toUpper() + QLatin1Char('=') + value.toString());
        return;
    }
    switch (name) {
    case Font:
        if (!value.isEmpty()) {
            // Most texts of a plan share a few fonts: the last text read is read once.
            struct Read {
                TKX_Font from;
                QString text;
                TKX_Font font;
                bool ok = false;
            };
            static thread_local Read last;
            const TKX_Font from = pending->Font();
            if (!(last.text == value && last.from == from)) {
                last.from = from;
                last.text = value.toString();
                last.font = from;
                last.ok = TextToFont(last.font, last.text);
            }
            if (last.ok)
                pending->SetFont(last.font);
        }
        break;
    case FontColor:
        pending->SetFontColor(StrToIntSafe(value, 0));
        break;
    case Visible:
        pending->SetVisible(StrToIntSafe(value, 0) != 0);
        break;
    case PlanField:
        pending->SetPlanField(StrToIntSafe(value, 0) != 0);
        break;
    case Value:
        pending->SetValue(value.toString());
        break;
    case Position:
        pending->SetPosition(FileCodeToPosition(StrToIntSafe(value, -1)));
        TakePending();
        break;
    default:
        break;
    }
}

QString TKX_BarTextList::FieldNameToTake(const TKX_BarText &read, const TKX_BarText &target) const
{
    QString fieldName = read.FieldName();
    if (fieldName.isEmpty() || !target.FieldName().isEmpty() || read.PlanField())
        return fieldName;
    bool shown = false;
    VisitTexts([&shown, &fieldName](const TKX_BarText &text, const TKX_Font &) {
        shown = shown || text.FieldName() == fieldName;
    });
    if (!shown)
        fieldName.clear();
    return fieldName;
}

void TKX_BarTextList::TakeWhilePending(const TKX_BarText &read)
{
    // The first text the list would make at the position and its font, as VisitTexts gives it.
    const int position = read.Position();
    const TKX_BarText *first = nullptr;
    TKX_Font font;
    for (const auto &text : m_shared->texts) {
        if (text->Position() == position) {
            first = text.get();
            font = text->Font();
            break;
        }
    }
    if (!first && position >= 1 && position <= 5) {
        first = &EmptyTextOf(position);
        font = DefaultFont();
    }
    if (!first)
        return; // no text at that position: reading it changes nothing
    // An own text there takes its place.
    OwnText *own = position >= 0 && position <= 5 ? OwnTextAt(position) : nullptr;
    TKX_BarText held;
    const TKX_BarText *target = first;
    if (own) {
        own->MakeText(held, *first);
        font = held.Font();
        target = &held;
    }
    const QString fieldName = FieldNameToTake(read, *target);
    // Most bars' sections repeat the texts the bar was made with.
    if (fieldName == target->FieldName() && read.Font() == font && read.FontColor() == target->FontColor() &&
        read.Visible() == target->Visible() && read.Value() == target->Value() &&
        read.PlanField() == target->PlanField())
        return;
    if (!own) {
        std::unique_ptr<OwnText> *end = &m_own;
        while (*end)
            end = &(*end)->next;
        *end = std::make_unique<OwnText>();
        own = end->get();
        own->position = position;
    }
    own->Take(read, fieldName, *first);
}

void TKX_BarTextList::TakePending()
{
    std::unique_ptr<TKX_BarText> pending = std::move(m_rare->pending);
    DropEmptyRare();
    if (m_shared) {
        TakeWhilePending(*pending);
        return;
    }
    if (TKX_BarText *target = FindByPosition(pending->Position()))
        TakeFields(*target, *pending, FieldNameToTake(*pending, *target));
}
