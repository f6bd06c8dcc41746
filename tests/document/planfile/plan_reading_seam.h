#pragma once

#include "document/planfile/plan_file_reader.h"
#include "foundation/text_line_stream.h"
#include "foundation/text_lines.h"

#include <QString>

// What tests, benchmarks and fuzz targets ask of the plan reader beyond what the program asks:
// how many reading threads a read uses and how many lines a worker takes at a time, how much of
// the last read was done on workers, and a plan given as text.
class TKX_PlanReadingSeam
{
public:
    // The bar sections of a version 3.0 plan read from at least `leastBytes` bytes are read on
    // `workers` threads beside the reading one (0: as many as the machine runs; below 0: none);
    // a worker takes about batchLines lines at a time (whole sections; fewer are for tests).
    static void SetReadingThreads(TKX_PlanFileReader &reader, int workers,
                                  qint64 leastBytes = TKX_PlanFileReader::kBytesForReadingThreads,
                                  int batchLines = TKX_PlanFileReader::kLinesPerBatch)
    {
        reader.m_readingThreads = workers;
        reader.m_readingLeastBytes = leastBytes;
        reader.m_batchLines = std::max(1, batchLines);
    }
    // The bars of the last read that were made on another thread.
    static qsizetype BarsReadApart(const TKX_PlanFileReader &reader) { return reader.m_barsReadApart; }
    // The link records of the last read that were read on another thread.
    static qsizetype LinksReadApart(const TKX_PlanFileReader &reader) { return reader.m_linksReadApart; }
};

// Reads a whole plan file given as its text (CR LF, LF or CR line ends).
inline void ReadPlanText(TKX_BarDocument &document, const QString &text)
{
    TKX_TextLineStream lines(TKX_TextLines::FromText(text));
    TKX_PlanFileReader(document).ReadPlanLines(lines);
}
