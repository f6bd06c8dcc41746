#pragma once

#include "document/bars/bar_node_items.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/types.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class TKX_BarNode;
class TKX_BarNodeItems;
class TKX_CalendarField;
class TKX_DayList;

// What a worker reads bar sections with, made by the reading thread before it hands the workers
// a run of sections, and left alone while they read it: the reading thread makes it anew for the
// next run. Workers read nothing of the document beyond it.
struct TKX_PlanItemsContext {
    struct Layer {
        int rowCount = 0;
        // A layer of target and actual bars: its bar sections are passed over.
        bool passedOver = false;
        TColor standardColour = 0;
        // The layer's bars are made apart for their collection (TKX_BarNodeItems::MakeBarApart)
        // from what a new bar takes, gathered here: that reads nothing of the collection.
        TKX_BarNodeItems *bars = nullptr;
        TKX_NewBarDefaults newBar;
    };
    std::vector<Layer> layers;
    // The project frame: a date outside it is left to the reading thread, which may have
    // widened the frame meanwhile (it only grows).
    TDateTime frameStart = 0;
    TDateTime frameEnd = 0;
    // Whether a date outside the frame is put to the user: the section is then read by the
    // reading thread, so that the questions come in the file's order.
    bool asksFrame = false;
    bool showBuffer = true;
    bool autoWorkingStarts = false;
    QString currency;
    TKX_FileDateFormat dateFormat;
    // A copy of the plan's days that the workers share; the plan's are built again only once
    // the bars are read.
    std::shared_ptr<const TKX_DayList> days;
    // The reading thread's formats stamp, which a worker brings its bars' values up to date by.
    quint64 textFormats = 0;
};

// Reads runs of bar sections on a worker thread into groups: the bar made apart from its layer,
// with what its keys do beyond the bar kept as records, which the reading thread applies when
// it adds the bar in the file's order. What a worker cannot do as the reading thread would (a
// question to ask, a column that changes kind, a value made through Qt's text document) leaves
// the group to the reading thread, which reads its lines itself.
class TKX_PlanItemsWorker
{
public:
    using LineSpans = std::span<const std::span<const QStringView>>;
    using ItemGroup = PlanFileReading::ItemGroup;
    using ItemRecord = PlanFileReading::ItemRecord;

    explicit TKX_PlanItemsWorker(const TKX_PlanItemsContext &context) : m_context(context) {}
    TKX_PlanItemsWorker(const TKX_PlanItemsWorker &) = delete;
    TKX_PlanItemsWorker &operator=(const TKX_PlanItemsWorker &) = delete;

    // Reads the lines, of which the first is line `first` of the file, into groups (in the
    // order of the file) and their records.
    void ReadItems(LineSpans lines, std::size_t first, std::vector<ItemGroup> &groups,
                   std::vector<ItemRecord> &records);

private:
    using PendingDates = PlanFileReading::PendingDates;
    using RowRefs = PlanFileReading::RowRefs;
    template <class Reader>
    friend struct PlanFileReading::BarKeys;

    void ReadItemKey(QStringView key, QStringView value);
    void CloseGroup();
    void Record(ItemRecord record);
    void LeaveToReadingThread();

    // The hooks of the bar keys (PlanFileReading::BarKeys): what a key does beyond the bar, done
    // to the bar made apart or recorded for the reading thread.
    PendingDates &PendingOf(TKX_BarNode &bar);
    TDateTime ParseDate(QStringView text) const { return m_context.dateFormat.Parse(text); }
    const TKX_DayList *Days() const { return m_context.days.get(); }
    const QString &Currency() const { return m_context.currency; }
    bool TakesDate(TKX_BarNode &bar, TDateTime date, bool start, int row);
    bool TakesColumn(const TKX_CalendarField &field, QStringView value);
    bool TurnColumnFormatted(TKX_CalendarField &field);
    void RefuseColumnValue(QStringView key, QStringView value);
    void SetCoordinationValue(TKX_BarNode &bar, const QString &text);
    void ReadDuration(TKX_BarNode &bar, int days);
    void KeyedAfterParent(quint8 flag);
    void FoldRow(TKX_BarNode &bar);
    void ReadHide(TKX_BarNode &bar, bool hide);
    void ReadLevel(TKX_BarNode &bar, quint8 level);
    void ReadAmount(TKX_BarNode &bar, double amount, bool settled);
    void ReadNextStart(TKX_BarNode &bar, TDateTime start);
    void ReadParent(TKX_BarNode &bar, QStringView value, int layerIndex);
    void ReadSerialKey(TKX_BarNode &bar, QStringView value);
    void ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date);
    void ReadCoordination(TKX_BarNode &bar, const QString &text);
    void ReadRowHeight(TKX_BarNode &bar, int height);
    RowRefs &Refs() { return m_refs; }

    const TKX_PlanItemsContext &m_context;
    // The group the lines go into (a bar section or the bar-text section of its bar), and the
    // records of the batch.
    ItemGroup *m_group = nullptr;
    std::vector<ItemRecord> *m_records = nullptr;
    std::size_t m_line = 0; // the line the key is read from
    QString m_sectionName;
    int m_itemRow = -1;
    int m_itemLayer = 0;
    TKX_BarNode *m_bar = nullptr;     // the bar of the bar section
    TKX_BarNode *m_textBar = nullptr; // the bar of the bar-text section
    RowRefs m_refs;
};
