#include "document/planfile/plan_file_reader.h"

#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "document/planfile/plan_file_reading.h"

#include <algorithm>
#include <unordered_map>

// The reading loop: sections told apart, side sections, the end of a read.

using namespace PlanFileReading;

TKX_PlanFileReader::TKX_PlanFileReader(TKX_BarDocument &document) : m_document(document) {}

TKX_PlanFileReader::~TKX_PlanFileReader() = default;

// ---- the reading loop ----------------------------------------------------------------------------

bool TKX_PlanFileReader::LoadFromFile(const QString &fileName)
{
    // The file is read block by block while its lines are read.
    const auto lines = TKX_TextLineStream::FromWindows1252File(fileName);
    if (!lines) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("FILE;Die Datei <%1> konnte nicht gelesen werden.").arg(fileName), 12);
        return false;
    }
    // The name first: pictures stored beside the plan are looked for in its folder.
    m_document.SetFileName(fileName);
    ReadLines(*lines);
    // A read that failed part-way left the plan without its rest.
    if (lines->ReadFailed()) {
        m_document.LoadingErrors().AddError(
            QStringLiteral("FILE;Die Datei <%1> konnte nicht gelesen werden.").arg(fileName), 12);
        return false;
    }
    return true;
}

void TKX_PlanFileReader::ReadPlanLines(const TKX_TextLineStream &lines)
{
    ReadLines(lines);
}

void TKX_PlanFileReader::ReadPlanBytes(QByteArrayView bytes, std::size_t blockBytes)
{
    ReadLines(*TKX_TextLineStream::FromWindows1252(bytes, blockBytes > 0 ? blockBytes : TKX_TextLineStream::kBlockBytes));
}

void TKX_PlanFileReader::ReadPlan(const QStringList &lines)
{
    TKX_TextLineStream stream(TKX_TextLines::FromLines(lines));
    ReadLines(stream);
}

void TKX_PlanFileReader::ReadLines(const Lines &lines)
{
    const bool wasUpdating = m_document.IsUpdating();
    m_document.SetUpdating(true);
    m_document.Layers().BeginUpdate();
    m_readApart = m_readingThreads >= 0 && lines.SourceBytes() >= m_readingLeastBytes;
    m_barsInRowOrder = std::all_of(m_document.Layers().begin(), m_document.Layers().end(),
                                   [](const auto &layer) { return layer->Bars().Count() == 0; });
    m_document.ClearPastedSerials();
    m_barsReadApart = 0;
    m_linksReadApart = 0;
    int next = 0;
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next))) {
        // The lines before this one are read; those after it that a section's reader takes
        // stay at hand until the next round.
        lines.Release(size_t(next));
        const QStringView line = lines[size_t(next)];
        if (m_readApart && line.startsWith(QLatin1Char('[')) && TakePrepared(lines, size_t(next), next))
            continue;
        ++next;
        m_bytes += line.size() + 2;
        if (line.startsWith(QLatin1Char('['))) {
            StartSection(line, lines, next);
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        // Bar sections take key and value as views into the line; the other sections are few
        // and take strings.
        const auto [keyView, valueView] = SplitAtEquals(line);
        if (m_section == Section::Item) {
            ReadItemKey(keyView, valueView, &lines, &next);
            continue;
        }
        if (m_section == Section::LinkTable) {
            --next; // the record reader takes its first line again
            m_bytes -= line.size() + 2;
            if (!m_readApart || !TakeLinkRecords(lines, next))
                ReadLinkRecord(lines, next);
            continue;
        }
        if (m_section == Section::BarText) {
            if (m_sideBar)
                m_sideBar->BarTexts().ReadKey(keyView, valueView);
            continue;
        }
        if (m_section == Section::Note) {
            if (m_sideBar) {
                UpperCaseInto(keyView, m_upperKey);
                m_sideBar->NoteList().ReadKey(m_upperKey, valueView);
            }
            continue;
        }
        const QString value = valueView.toString();
        const QString key = keyView.toString();
        switch (m_section) {
        case Section::System:
            ReadSystemKey(key, value);
            break;
        case Section::Header:
            ReadHeaderKey(key, value);
            break;
        case Section::Layer:
            ReadLayerKey(m_sectionName, key, value);
            break;
        case Section::Row:
            ReadRowKey(m_sectionName, key, value);
            break;
        case Section::ColBook:
            m_document.ColBookMarks().ReadKey(SectionNumber(0, m_sectionName), key.toUpper(), value, m_dateFormat.Pattern());
            break;
        case Section::RowBook:
            m_document.RowBookMarks().ReadKey(SectionNumber(0, m_sectionName), key.toUpper(), value);
            break;
        case Section::Annotation: {
            TKX_AnnotationSections annotations(m_document);
            annotations.DateFormat = m_dateFormat.Pattern();
            annotations.ReadKey(m_sectionName, key.toUpper(), value);
            break;
        }
        default:
            break; // skipped sections
        }
    }
    if (m_section == Section::Header)
        CompleteHeader();
    m_cutShort = !lines.EndsWithLineBreak() || !m_headerRead ||
                 (m_version == QLatin1String("3.0") && !m_layerRead) || !EndsWhereAWriterEnds(lines);
    m_workers.reset();
    if (m_section != Section::LinkTable)
        ApplyPendingDates(); // a file without link table
    m_document.Layers().EndUpdate();
    FinishReading();
    m_document.SetUpdating(wasUpdating);
}

void TKX_PlanFileReader::StartSection(QStringView header, const Lines &lines, int &next)
{
    m_document.DoWhileLoad(m_bytes);
    if (m_section == Section::Header)
        CompleteHeader();
    // A plan has a few sections per bar: the name keeps its buffer from one to the next.
    UpperCaseInto(header.trimmed(), m_sectionName);
    m_bar = nullptr;
    m_newBarInSection = false;
    m_oldBarText.reset();
    const QString &name = m_sectionName;
    if (!m_rowsSized && name != QLatin1String("[SYSTEM]")) {
        // [System] has named the version: older files carry no row count.
        m_rowsSized = true;
        if (m_version != QLatin1String("3.0"))
            SizeRowsOfOldFile(lines);
    }
    if ((name == QLatin1String("[SYSTEM]") || name == QLatin1String("[PROJEKTKOPF]")) && m_workers) {
        // The version or the date format may change: the workers read with the old ones.
        m_workers.reset();
        m_readApart = false;
    }
    if (name == QLatin1String("[SYSTEM]")) {
        m_section = Section::System;
    } else if (name == QLatin1String("[PROJEKTKOPF]")) {
        m_section = Section::Header;
        m_headerRead = true;
    } else if (name == QLatin1String("[LINKTABELLE]")) {
        if (m_section != Section::LinkTable)
            ApplyPendingDates();
        m_section = Section::LinkTable;
        m_linksMet = true;
    } else if (name == QLatin1String("[LEGENDE]") || name == QLatin1String("[GRAFIK]") ||
               name == QLatin1String("[ADDRESSITEMS]")) {
        m_section = Section::Skipped;
        ReadSideSection(lines, next);
    } else if (name.startsWith(QLatin1String("[NOTIZ"))) {
        m_section = Section::Note;
        m_sideBar = SideSectionBar(name);
    } else if (name.startsWith(QLatin1String("[BARTEXT"))) {
        m_section = Section::BarText;
        m_sideBar = SideSectionBar(name);
    } else if (name.startsWith(QLatin1String("[COLBOOK"))) {
        m_section = Section::ColBook;
    } else if (name.startsWith(QLatin1String("[ROWBOOK"))) {
        m_section = Section::RowBook;
    } else if (name.startsWith(QLatin1String("[SHAPE")) || name.startsWith(QLatin1String("[LABEL")) ||
               name.startsWith(QLatin1String("[LLABELLINK"))) {
        m_section = Section::Annotation;
    } else if (name.startsWith(QLatin1String("[ITEM"))) {
        m_section = Section::Item;
        m_itemRow = SectionNumber(0, name);
        m_itemLayer = std::max(0, SectionNumber(1, name));
        if (m_version != QLatin1String("3.0")) {
            // Older files write every bar of a row under the row's section name: a section of
            // a row read before is the row's next bar.
            const qint64 row = RowKey(m_itemLayer, m_itemRow);
            m_newBarInSection = m_itemRows.contains(row);
            m_itemRows.insert(row);
        }
    } else if (name.startsWith(QLatin1String("[LAYER"))) {
        m_section = Section::Layer;
        m_layerRead = true;
    } else if (name.startsWith(QLatin1String("[CALROW"))) {
        m_section = Section::Row;
    } else {
        // [PrivateLinkTabelle], the time-space items and the time-space diagram's settings
        // (this program keeps no time-space list yet) and unknown sections: their lines up to
        // the next section header are kept as they stand, and written back on saving.
        m_section = Section::Skipped;
        const bool timeSpace =
            name == QLatin1String("[TIMESPACEITEMS]") || name == QLatin1String("[TIMESPACECALENDAR]");
        const QStringList &kept = m_linksMet ? m_document.KeptSectionsAtEnd : m_document.KeptSectionsBeforeLinks;
        const qsizetype first = kept.size();
        KeepSection(header, lines, next);
        // The time-space sections are taken out again once the plan is known to be a
        // time-space plan; any other plan keeps them as they stand.
        if (timeSpace)
            m_timeSpaceSections.push_back({m_linksMet, name == QLatin1String("[TIMESPACEITEMS]"), first,
                                           kept.size() - first});
    }
}

void TKX_PlanFileReader::ReadTimeSpaceSections()
{
    TKX_BarDocument &d = m_document;
    if (d.GetPlanType() != kTimeSpacePlanType) {
        m_timeSpaceSections.clear();
        return;
    }
    for (const TimeSpaceSection &section : m_timeSpaceSections) {
        const QStringList &kept = section.atEnd ? d.KeptSectionsAtEnd : d.KeptSectionsBeforeLinks;
        const QStringList body = kept.mid(section.first + 1, section.count - 1);
        if (section.items)
            d.TimeSpaceItems().ReadSection(body);
        else
            d.TimeSpaceItems().Settings().ReadSection(body);
    }
    for (auto it = m_timeSpaceSections.rbegin(); it != m_timeSpaceSections.rend(); ++it) {
        QStringList &kept = it->atEnd ? d.KeptSectionsAtEnd : d.KeptSectionsBeforeLinks;
        kept.remove(it->first, it->count);
    }
    m_timeSpaceSections.clear();
    d.TimeSpaceItems().AddMissingBarItems();
}

void TKX_PlanFileReader::KeepSection(QStringView header, const Lines &lines, int &next)
{
    QStringList &kept = m_linksMet ? m_document.KeptSectionsAtEnd : m_document.KeptSectionsBeforeLinks;
    kept.append(header.toString());
    while (next < std::numeric_limits<int>::max() && lines.Has(size_t(next)) &&
           !lines[size_t(next)].startsWith(QLatin1Char('['))) {
        const QStringView line = lines[size_t(next)];
        kept.append(line.toString());
        m_bytes += line.size() + 2;
        ++next;
    }
    // A plan without links ends with the link table's closing empty line, which the writer puts
    // after the sections kept before it: a kept section that runs to the end does not keep it
    // too, or every save would add one.
    if (!m_linksMet && !lines.Has(size_t(next)) && kept.size() > 1 && kept.last().isEmpty())
        kept.removeLast();
}

bool TKX_PlanFileReader::EndsWhereAWriterEnds(const Lines &lines) const
{
    // Every writer of the format, in versions 1.0, 2.0 and 3.0, ends a plan the same way: the
    // layers' sections and what follows them, then the link table, which ends with its empty
    // line (an empty line alone stands for a table without links), then the legend, which ends
    // with an empty line, then the pictures, each ending with its GrafikGrayScale key. A file
    // whose text stops anywhere else, cut at a line end, has lost its rest. What cannot be told
    // from a whole plan: a cut right after the link table or the legend, or after a whole
    // picture, and a cut inside a section of another program that the plan keeps unread.
    const QStringList last = lines.LastLines();
    qsizetype empty = 0;
    while (empty < last.size() && last[last.size() - 1 - empty].trimmed().isEmpty())
        ++empty;
    if (empty == last.size())
        return false;
    const QStringView before = QStringView(last[last.size() - 1 - empty]).trimmed();
    const auto keyIs = [before](const char *name) {
        return before.startsWith(QLatin1String(name), Qt::CaseInsensitive);
    };
    // A section before the link table ends with the empty line that closes it (closed), then
    // the link table's empty line when no table was met.
    const auto beforeLinks = [this, empty](bool closed) { return empty == int(closed) + int(!m_linksMet); };
    const QString &name = m_sectionName;
    switch (m_section) {
    case Section::LinkTable:
        return empty == 1 && (keyIs("LinkTyp") || before.compare(u"[LinkTabelle]", Qt::CaseInsensitive) == 0);
    case Section::Header:
    case Section::Layer:
    case Section::Item:
    case Section::Note:
    case Section::BarText:
        return beforeLinks(true);
    case Section::Row:
    case Section::ColBook:
    case Section::RowBook:
        return beforeLinks(false);
    case Section::Annotation:
        if (name.startsWith(QLatin1String("[SHAPE"))) {
            // A shape is closed by an empty line only when it has lines of another program.
            const TKX_ShapeList &shapes = m_document.Annotations().Shapes();
            const int n = SectionNumber(0, name);
            const TKX_Shape *shape = n >= 0 && n < shapes.Count() ? shapes.GetItem(n)
                                     : shapes.Count() > 0         ? shapes.GetItem(shapes.Count() - 1)
                                                                  : nullptr;
            return beforeLinks(shape && !shape->ExtraLines.isEmpty());
        }
        return beforeLinks(true);
    case Section::Skipped:
        if (name == QLatin1String("[LEGENDE]"))
            return empty == 1 && keyIs("LegendePenColor");
        if (name == QLatin1String("[GRAFIK]"))
            return empty == 0 && keyIs("GrafikGrayScale");
        if (name == QLatin1String("[ADDRESSITEMS]") ||
            (m_document.GetPlanType() == kTimeSpacePlanType &&
             (name == QLatin1String("[TIMESPACEITEMS]") || name == QLatin1String("[TIMESPACECALENDAR]"))))
            return beforeLinks(true);
        // A section of another program is kept as it stands: only the link table's empty line,
        // when no table was met, tells its end.
        return m_linksMet || empty > 0;
    default:
        return false;
    }
}

void TKX_PlanFileReader::ReportCutShort()
{
    if (!m_cutShort)
        return;
    m_document.LoadingErrors().AddError(
        QStringLiteral("FILE;Die Datei ist unvollständig oder beschädigt und kann somit nur betrachtet "
                       "werden!"),
        lecReadOnly);
    m_document.SetIsReadOnly(true);
}

void TKX_PlanFileReader::ReadSideSection(const Lines &lines, int &next)
{
    // A side list reads the lines of its section, which end at the next section header also
    // when the empty line that should close it is missing.
    int end = next;
    while (end < std::numeric_limits<int>::max() && lines.Has(size_t(end)) &&
           !lines[size_t(end)].startsWith(QLatin1Char('[')))
        ++end;
    QStringList section;
    section.reserve(end - next);
    for (int i = next; i < end; ++i)
        section.append(lines[size_t(i)].toString());
    qint64 bytes = 0;
    for (const QString &line : section)
        bytes += line.size() + 2;
    if (m_sectionName == QLatin1String("[ADDRESSITEMS]")) {
        TKX_TextFile file;
        file.OpenReadLines(section);
        qint64 counted = m_bytes;
        m_document.AddressList().ReadSection(file, counted);
    } else {
        int index = 0;
        if (m_sectionName == QLatin1String("[LEGENDE]"))
            m_document.Legend().ReadSection(section, index);
        else
            m_document.Annotations().Pictures().ReadSection(section, index);
    }
    m_bytes += bytes;
    next = end;
}

void TKX_PlanFileReader::ReadSystemKey(const QString &key, const QString &value)
{
    // The rest of [System] is read by the plan header's type check.
    if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
        m_version = value.trimmed();
}

// ---- end of reading ------------------------------------------------------------------------------

// Counterparts are bars of the same activity on other layers, and each side knows the other: a
// damaged file can name a bar of the same layer or only one side, and a one-sided tie would
// outlive the bar it points to. A bar's counterparts come back in the order its section names
// them, the order they were saved in, whichever of two bars is read first; ties its section does
// not name (the other side's of a one-sided pair, those a bar made while it was read) follow.
void TKX_PlanFileReader::TieCounterparts()
{
    std::vector<TKX_BarNode *> naming;
    std::unordered_map<TKX_BarNode *, std::vector<TKX_BarNode *>> named;
    for (const RowRef &ref : m_refs.counterparts) {
        TKX_BarNode *other = MainBarOf(ref.layer, ref.row);
        if (!other || other == ref.bar || other->GetLayer() == ref.bar->GetLayer())
            continue;
        auto [entry, fresh] = named.try_emplace(ref.bar);
        if (fresh)
            naming.push_back(ref.bar);
        if (std::find(entry->second.begin(), entry->second.end(), other) == entry->second.end())
            entry->second.push_back(other);
    }
    for (TKX_BarNode *bar : naming) {
        std::vector<TKX_BarNode *> counterparts = named[bar];
        for (TKX_BarNode *tied : bar->Counterparts())
            if (std::find(counterparts.begin(), counterparts.end(), tied) == counterparts.end())
                counterparts.push_back(tied);
        bar->EditCounterparts() = std::move(counterparts);
    }
    for (TKX_BarNode *bar : naming)
        for (TKX_BarNode *other : named[bar])
            if (std::find(other->Counterparts().begin(), other->Counterparts().end(), bar) ==
                other->Counterparts().end())
                other->EditCounterparts().push_back(bar);
}

void TKX_PlanFileReader::FinishReading()
{
    TKX_BarDocument &d = m_document;
    for (const auto &make : m_heldLinks)
        make();
    m_heldLinks.clear();
    // Parents were written directly while reading.
    for (const auto &layer : d.Layers())
        layer->Bars().HierarchyChanged();
    TieCounterparts();
    TKX_AnnotationSections(d).FinishReading();
    ReadTimeSpaceSections();
    for (const RowRef &ref : m_refs.siGeParents)
        ref.bar->StoreSiGeParent(MainBarOf(ref.layer, ref.row));
    for (const RowRef &ref : m_refs.unterlageParents)
        ref.bar->StoreUnterlageParent(MainBarOf(ref.layer, ref.row));
    d.Recalculate(true);
    // Once the recalculation has given every bar the row it is saved in (bars of one row move to
    // free rows of their own).
    FormatValuesAfterTurn();
    // Plans of the SiGe and Unterlage profiles group their bars by the values of their columns,
    // also where no chart shows the plan.
    d.UpdateUnterGrouping();
    d.UpdateSiGeGrouping();
    d.DoWhileLoad(m_bytes);
    UpdatePlanHeader();
    if (m_activeLayer >= 0 && m_activeLayer < d.Layers().Count())
        for (const auto &layer : d.Layers())
            layer->SetActive(layer->Index() == m_activeLayer);
    // A plan that names no active layer (or one it does not have) is worked on, drawn and saved
    // on its first layer, as everything that asks for the active layer takes it: that layer is
    // the active one.
    if (TKX_CalendarLayer *first = d.GetActiveLayer(); first && !first->Active())
        first->SetActive(true);
    d.SetFileVersion(IsOldVersion(m_version) ? m_version : QStringLiteral("3.0"));
    d.ResetChangeCount();
}

