#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QString>
#include <Qt>

#include <functional>
#include <vector>

class QObject;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_CalendarRow;
class TKX_Label;

// What the chart tells its owner. Each event is optional; an empty one is skipped.
struct TKX_ChartEvents
{
    std::function<void(TKX_PaintState state)> OnPaint;
    std::function<void(Qt::KeyboardModifiers, int x, int y, TDateTime date)> OnMouseMove;
    std::function<void(TKX_CalendarRow *row, TDateTime start, TDateTime current)> OnSelectMove;
    std::function<void(TKX_CalendarRow *row, TDateTime start, TDateTime end)> OnSelectEnd;
    std::function<void(int oldTopRow, int newTopRow)> OnTopRowChange;
    std::function<void(const QString &hint)> OnHintChange;
    std::function<void(int column, const QString &text)> DebugProc;
    std::function<void(const std::vector<TKX_BarNode *> &bars)> OnSelectBarNode;
    std::function<void(double newZoom)> OnZoomChanged;
    std::function<void(int newHeight)> OnDateRulerChanged;
    std::function<void(TKX_CalendarRow *row, int layerIndex)> OnDocumentRowClicked;
    std::function<void(TKX_CalendarRow *row, int layerIndex)> OnDocumentRowDblClicked;
    // A double click on a bar that does not open or close its children (the bar's properties).
    std::function<void(TKX_BarNode *bar)> OnBarDblClicked;
    // A double click on the table header of a column: the column's name.
    std::function<void(const QString &columnName)> OnColumnHeaderDblClicked;
    std::function<void(TDateTime minDate, TDateTime &toDate, bool &cancel)> OnTerminChange;
    std::function<void(const std::vector<TKX_BarNode *> &bars, TKX_BarNode *focused)> OnSettingChange;
    std::function<void(TColor &color)> OnColorChange;
    std::function<void(TKX_Label *&label)> OnModifyLabel;
    // A bar's child would go to a row that another bar of that layer holds.
    std::function<void(TKX_CalendarRow *row, int layerIndex, int &action)> OnBarNodeSiblingError;
    // The table's current cell moved: the main bar's value shown in that cell, null for a row
    // without bars.
    std::function<void(TKX_CalendarField *value)> OnFontChanged;
    std::function<void()> OnStartEditCell;
    std::function<void()> OnEndEditCell;
};

// Settings the chart keeps for the document window and the table: plain values, read by their
// users, with no effect on the chart when set.
struct TKX_ChartStoredOptions
{
    QString CurrencyString;
    // Stored for the document window; the chart reads neither of the two.
    enum TKX_IntelliPan : quint8 { gipVertical, gipHorizontal, gipBoth, gipNone };
    TKX_IntelliPan IntelliPan = gipVertical;
    bool IntelliZoom = false;
    // The images of the layers; stored, the chart draws nothing with them.
    QObject *LayerImageList = nullptr;
    bool MergeRows = false;
    int LevelIndent = 0;
    bool NewBarStartsAfterAbove = true;
    bool HierarchicalNumberingOn = false;
    QString CalendarFontText = QStringLiteral("Arial;8;clBlack;");
    bool CriticalChainOn = false;
    bool LongestWaysOn = false;
    bool KeepColumnWidths = false;
};
