#pragma once

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_storage.h"
#include "document/scheduling/link_node.h"

#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <random>

// Plans of a building site kept in tests/data/loaded-plans with the profile and calendar they
// name, opened as a plan window opens them, and plans generated in code.
namespace loadedplans
{

inline QString Folder()
{
    return testsupport::testDataDir() + QStringLiteral("/loaded-plans");
}

// The plans with their profile and calendar, copied to a folder of their own: opening and
// saving a plan leaves lock and backup files beside it.
class PlanCopies
{
public:
    PlanCopies()
    {
        const QDir source(Folder());
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), Path(name));
    }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/loaded-plans-XXXXXX")};
};

inline std::unique_ptr<TKX_BarDocument> Open(const QString &path)
{
    auto document = std::make_unique<TKX_BarDocument>();
    document->SetDataFolder(QFileInfo(path).absolutePath());
    EXPECT_EQ(document->LoadFromFile(path), 0) << path.toStdString();
    return document;
}

// Saves the plan under the path and answers the file's bytes.
inline QByteArray Saved(TKX_BarDocument &document, const QString &path)
{
    EXPECT_EQ(int(document.SaveToFile(path)), int(TKX_SaveResult::Saved));
    return testsupport::readFileBytes(path);
}

inline QStringList Errors(const TKX_BarDocument &document)
{
    QStringList texts;
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        texts << document.LoadingErrors().GetItem(i)->Text;
    return texts;
}

inline const TKX_BarNode &BarOf(const TKX_BarDocument &document, int row)
{
    const TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(row)->GetMainBar();
    EXPECT_NE(bar, nullptr) << row;
    return *bar;
}

// The lines of a section of the plan's bytes, up to the empty line that ends it.
inline QList<QByteArray> SectionLines(const QByteArray &plan, const QByteArray &section)
{
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray &line : plan.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!inside) {
            inside = text == section;
            continue;
        }
        if (text.isEmpty())
            break;
        lines << text;
    }
    return lines;
}

struct LinkRecord {
    int from = 0, to = 0;
};

// A generated plan of version 3.0 (3 February 2025 is a Monday): bars on consecutive rows with
// random working-day spans from 07:00 to 16:30, a tenth of them milestones, groups of three bars
// (some counting actual working days), undated entries, and links of every
// type between them, most to the next row, some with a negative waiting time, with dates as a
// planner leaves them (a successor may start before its predecessor ends). The row after the
// last bar is empty; the last record names it.
inline QByteArray GeneratedPlan(int bars, int links, unsigned seed, std::vector<LinkRecord> &records)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    constexpr int kFirst = 45691;
    constexpr int kFrameDays = 200;
    QByteArray text = "[System]\r\nVersion=3.0\r\n\r\n[Projektkopf]\r\nDTDatumVon=45689\r\nDTDatumBis=" +
                      QByteArray::number(kFirst + kFrameDays) +
                      "\r\nZEILENZEHLER=" + QByteArray::number(bars + 1) +
                      "\r\n\r\n[Layer0]\r\nName=Soll\r\n\r\n";
    const auto workDay = [](int day) {
        while ((day - kFirst) % 7 >= 5)
            ++day;
        return day;
    };
    int groupEnd = 0;
    for (int row = 1; row <= bars; ++row) {
        // Every 40th row an undated entry; every 30th a group of the next three rows.
        if (row % 40 == 0) {
            text += "[Item" + QByteArray::number(row) + "_0]\r\nInit=1\r\nSpalte1=Notiz " +
                    QByteArray::number(row) + "\r\nBalkenTyp=5\r\nSerial=45000," + QByteArray::number(row) +
                    "\r\n\r\n";
            continue;
        }
        if (row % 30 == 0 && row + 4 < bars) {
            groupEnd = row + 3;
            text += "[Item" + QByteArray::number(row) +
                    "_0]\r\nInit=1\r\nDTBalkenVom=" + QByteArray::number(kFirst) +
                    ",2916666667\r\nDTBalkenBis=" + QByteArray::number(kFirst) +
                    ",6875\r\nBalkenDauer=1\r\nBalkenDauerTyp=" + (row % 60 == 0 ? "6" : "0") +
                    "\r\nBalkenTyp=1\r\nSerial=45000," + QByteArray::number(row) + "\r\n\r\n";
            continue;
        }
        const QByteArray parent =
            row <= groupEnd ? "SammelBalken=" + QByteArray::number(groupEnd - 3) + "\r\n" : QByteArray();
        const bool milestone = pick(0, 9) == 0;
        const int start = workDay(kFirst + pick(0, kFrameDays - 30));
        int end = start;
        const int duration = milestone ? 1 : pick(1, 15);
        for (int left = duration - 1; left > 0; --left)
            end = workDay(end + 1);
        text += "[Item" + QByteArray::number(row) +
                "_0]\r\nInit=1\r\nDTBalkenVom=" + QByteArray::number(start) +
                ",2916666667\r\nDTBalkenBis=" + QByteArray::number(end) +
                ",6875\r\nBalkenDauer=" + QByteArray::number(duration) + "\r\nBalkenDauerTyp=0\r\n" + parent +
                "BalkenTyp=" + (milestone ? "2" : "0") + "\r\nSerial=45000," + QByteArray::number(row) +
                "\r\n\r\n";
    }
    text += "[LinkTabelle]\r\n";
    records.clear();
    for (int n = 0; n <= links; ++n) {
        LinkRecord record;
        record.from = pick(1, bars - 1);
        record.to =
            pick(0, 3) == 0 ? pick(record.from + 1, std::min(bars, record.from + 20)) : record.from + 1;
        if (n == links)
            record.to = bars + 1;
        records.push_back(record);
        const QByteArray number = QByteArray::number(n);
        text += "LinkVon" + number + "=" + QByteArray::number(record.from) + "\r\nLinkNach" + number + "=" +
                QByteArray::number(record.to) + "\r\nLinkWert" + number + "=" +
                QByteArray::number(pick(0, 3) == 0 ? pick(-1, 3) : 0) + "\r\nLinkLayer" + number +
                "=0\r\nLinkColor" + number + "=-1\r\nLinkTyp" + number + "=" +
                QByteArray::number(pick(0, 3)) + "\r\n";
    }
    return text + "\r\n";
}

} // namespace loadedplans
