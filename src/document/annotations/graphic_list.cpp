/*
 * Keeps a plan's pictures and carries them to and from the text lines of the plan file, and draws
 * them on a page. Reading builds one picture at a time: a title line opens it, the following lines
 * fill it, and the next title or the end of the section adds or drops it. Writing puts out the
 * keys in an order that suits this reading. Images may be released at any time between uses, since
 * page drawing loads the ones it lacks.
 */
#include "document/annotations/graphic_list.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_object.h"
#include "document/plan/bar_document.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/number_format.h"

#include <QFileInfo>

#include <algorithm>
#include <QPainter>

namespace
{

// Keys of [Grafik] in the order the reader tests them: a longer key before the key it begins
// with (GrafikTopRef before GrafikTop).
enum class GrafikKey {
    Title,
    File,
    TopRef,
    LeftRef,
    Top,
    Left,
    Width,
    Height,
    BitWidth,
    BitHeight,
    GrayScale
};

// The names must be in capitals, because the reader compares them with the line turned to upper
// case.
struct KeyName {
    const char *name;
    GrafikKey key;
};

// The first match wins: with GRAFIKTOP tested first, a GrafikTopRef line would be read as the
// distance from the margin.
constexpr KeyName kKeys[] = {
    {"GRAFIKTITEL", GrafikKey::Title},
    {"GRAFIKFILE", GrafikKey::File},
    {"GRAFIKTOPREF", GrafikKey::TopRef},
    {"GRAFIKLEFTREF", GrafikKey::LeftRef},
    {"GRAFIKTOP", GrafikKey::Top},
    {"GRAFIKLEFT", GrafikKey::Left},
    {"GRAFIKWIDTH", GrafikKey::Width},
    {"GRAFIKHEIGHT", GrafikKey::Height},
    {"GRAFIKBITWIDTH", GrafikKey::BitWidth},
    {"GRAFIKBITHEIGHT", GrafikKey::BitHeight},
    {"GRAFIKGRAYSCALE", GrafikKey::GrayScale},
};

// The picture being read and whether one of its values spoiled it.
struct PictureInHand {
    // Null until the first title line, and again after each close.
    std::unique_ptr<TKX_GraphicItem> picture;
    // Set by an empty file name or by an integer value that does not parse; the whole picture is
    // then dropped.
    bool bad = false;
};

} // namespace

TKX_GraphicList::TKX_GraphicList(TKX_BarDocument *document) : m_document(document) {}

TKX_GraphicList::~TKX_GraphicList() = default;

// Gives null for an index outside the list; the list keeps ownership of the picture it returns.
TKX_GraphicItem *TKX_GraphicList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

// Takes ownership and points the picture at this list. The returned pointer stays valid when the
// list grows, because the vector moves only the owning pointers. A null picture is refused with
// null.
TKX_GraphicItem *TKX_GraphicList::AddItem(std::unique_ptr<TKX_GraphicItem> picture)
{
    if (!picture)
        return nullptr;
    picture->SetList(this);
    m_items.push_back(std::move(picture));
    Changed();
    return m_items.back().get();
}

bool TKX_GraphicList::DeleteItem(int index)
{
    if (index >= 0 && index < Count()) {
        // Frees the picture, so pointers to it end here, and every later picture moves down one
        // index.
        m_items.erase(m_items.begin() + index);
        Changed();
    }
    return false;
}

void TKX_GraphicList::Clear()
{
    m_items.clear();
}

void TKX_GraphicList::AssignFrom(const TKX_GraphicList &other)
{
    // Appending to the vector that the loop walks over would invalidate its iterators.
    if (&other == this)
        return;
    for (const auto &source : other.m_items) {
        auto copy = std::make_unique<TKX_GraphicItem>(this);
        // Loads each copy from its file, even where the source picture has released its image.
        copy->Assign(*source);
        AddItem(std::move(copy));
    }
}

void TKX_GraphicList::AssignFromForm(const TKX_FormularPictureList &form)
{
    Clear();
    for (int i = 0; i < form.Count(); ++i) {
        auto picture = std::make_unique<TKX_GraphicItem>(this);
        // Copies settings only, so DrawOnPage loads these logos when they are first drawn.
        picture->AssignFormPicture(*form.GetItem(i));
        AddItem(std::move(picture));
    }
}

void TKX_GraphicList::ReleaseHandles()
{
    for (const auto &picture : m_items)
        picture->ReleaseHandle();
}

void TKX_GraphicList::DrawOnPage(QPainter &painter, const TKX_PageMetrics &page) const
{
    for (const auto &picture : m_items) {
        // Loading here is possible in a const method because only the pictures change, not the
        // vector that owns them.
        if (!picture->Loaded() && !picture->LoadPicture())
            continue;
        picture->Draw(painter, PicturePlaceOnPage(*picture, &page));
    }
}

void TKX_GraphicList::WriteSection(QStringList &lines) const
{
    // A picture without a file name is not written: a section that would hold none is left out,
    // or the plan would read back without it and save otherwise the next time.
    if (std::none_of(m_items.begin(), m_items.end(),
                     [](const auto &p) { return !StoredFileName(p->FileName()).isEmpty(); }))
        return;
    lines << QString() << QStringLiteral("[Grafik]");
    int n = 0;
    for (const auto &p : m_items) {
        if (StoredFileName(p->FileName()).isEmpty())
            continue;
        // Counts written pictures only: of three pictures whose second has no file name, the first
        // gets 0 and the third gets 1.
        const QString num = QString::number(n++);
        // The title has to come first, since the reader opens a picture at it and ignores values
        // before the first one. The file comes before the pixel sizes, so that a loaded image's
        // own size is already in place when the stored one is read.
        lines << QStringLiteral("GrafikTitel") + num + QLatin1Char('=') + OneLineText(p->Title())
              << QStringLiteral("GrafikFile") + num + QLatin1Char('=') + OneLineText(p->FileName())
              << QStringLiteral("GrafikTop") + num + QLatin1Char('=') + FloatToStr(p->Top())
              << QStringLiteral("GrafikLeft") + num + QLatin1Char('=') + FloatToStr(p->Left())
              << QStringLiteral("GrafikWidth") + num + QLatin1Char('=') + FloatToStr(p->Width())
              << QStringLiteral("GrafikHeight") + num + QLatin1Char('=') + FloatToStr(p->Height())
              << QStringLiteral("GrafikTopRef") + num + QLatin1Char('=') + QString::number(p->TopRef())
              << QStringLiteral("GrafikLeftRef") + num + QLatin1Char('=') + QString::number(p->LeftRef())
              << QStringLiteral("GrafikBitWidth") + num + QLatin1Char('=') + QString::number(p->BitWidth())
              << QStringLiteral("GrafikBitHeight") + num + QLatin1Char('=') + QString::number(p->BitHeight())
              << QStringLiteral("GrafikGrayScale") + num + QLatin1Char('=') + BoolToDigit(p->GrayScale());
    }
}

// The number behind a key is not evaluated; a value belongs to the picture opened by the last
// title line. Lines with unknown keys are skipped.
void TKX_GraphicList::ReadSection(const QStringList &lines, int &index)
{
    Clear();
    // Stays empty without a document or a plan file name, which switches off the search beside the
    // plan.
    const QString planFolder = m_document && !m_document->FileName().isEmpty()
                                   ? QFileInfo(NormalizeStoredPath(m_document->FileName())).absolutePath()
                                   : QString();
    PictureInHand hand;
    // Finishes the picture in hand: adds it unless it was spoiled or has neither title nor file
    // name, then clears the state so that a bad mark does not pass to the next one. Does no harm
    // when no picture is open.
    auto close = [this, &hand] {
        if (hand.picture && !hand.bad &&
            (!hand.picture->Title().isEmpty() || !hand.picture->FileName().isEmpty()))
            AddItem(std::move(hand.picture));
        hand.picture.reset();
        hand.bad = false;
    };
    for (; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        // The next section is the plan reader's.
        if (line.startsWith(QLatin1Char('[')))
            break;
        // Makes the keys independent of letter case; the value is cut from the unchanged line.
        const QString upper = line.toUpper();
        const KeyName *match = nullptr;
        for (const KeyName &k : kKeys)
            if (upper.startsWith(QLatin1String(k.name))) {
                match = &k;
                break;
            }
        if (!match)
            continue;
        // Only the first equals sign splits the line, so a file name may contain further ones. A
        // line without any gives an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (match->key == GrafikKey::Title) {
            // The previous picture must be stored before the new one takes its place in hand.
            close();
            hand.picture = std::make_unique<TKX_GraphicItem>(this);
            hand.picture->SetTitle(value);
            continue;
        }
        // Values ahead of the first title have no picture to go to.
        if (!hand.picture)
            continue;
        TKX_GraphicItem &p = *hand.picture;
        // Tried for every value, but only the four integer keys below look at the result.
        const std::optional<int> number = TryStrToInt(value);
        switch (match->key) {
        case GrafikKey::File:
            p.SetFileName(value);
            if (StoredFileName(value).isEmpty()) {
                hand.bad = true;
            } else if (!p.LoadPicture()) {
                // A picture moved beside its plan is found there.
                const QString beside = FindInFolder(planFolder, StoredFileName(value));
                if (!planFolder.isEmpty() && !beside.isEmpty()) {
                    // If the image loads from here, the new path stays and is what the next save
                    // writes. If not, the stored name is put back, so a plan with a missing
                    // picture keeps its original entry.
                    p.SetFileName(beside);
                    if (!p.LoadPicture())
                        p.SetFileName(value);
                }
            }
            break;
        // The four distances, unlike the integer keys, never mark the picture as bad.
        case GrafikKey::Top:
            p.SetTop(StrToFloatSafe(value));
            break;
        case GrafikKey::Left:
            p.SetLeft(StrToFloatSafe(value));
            break;
        case GrafikKey::Width:
            p.SetWidth(StrToFloatSafe(value));
            break;
        case GrafikKey::Height:
            p.SetHeight(StrToFloatSafe(value));
            break;
        case GrafikKey::TopRef:
        case GrafikKey::LeftRef:
        case GrafikKey::BitWidth:
        case GrafikKey::BitHeight:
            // One unreadable integer drops the whole picture; the remaining lines are still read
            // up to the next title.
            if (!number) {
                hand.bad = true;
                break;
            }
            if (match->key == GrafikKey::TopRef)
                p.SetTopRef(*number);
            else if (match->key == GrafikKey::LeftRef)
                p.SetLeftRef(*number);
            // A loaded image keeps its own pixel size over the stored one.
            else if (match->key == GrafikKey::BitWidth && !p.Loaded())
                p.SetBitWidth(*number);
            else if (match->key == GrafikKey::BitHeight && !p.Loaded())
                p.SetBitHeight(*number);
            break;
        case GrafikKey::GrayScale:
            // Anything but exactly 0 means grey, an empty value included. A flag that differs from
            // the current one imports the image again, from the path settled by the file line.
            p.SetGrayScale(value != QLatin1String("0"));
            break;
        // Title lines were handled before the switch; the case only completes the list of keys.
        case GrafikKey::Title:
            break;
        }
    }
    // The last picture has no title line after it that would store it.
    close();
}
