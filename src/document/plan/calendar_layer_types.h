#pragma once

#include <QtGlobal>

// Category of a layer, stored as its number in plan files.
enum TKX_LayerType : quint8 {
    latWorkingLayer = 0,
    latSollIstLayer = 1, // target/actual
    latMainLayer = 2,
    latSubLayer = 3,
    latHistoryLayer = 4,
};

// Whether an object is painted behind or in front of the bars; stored as its number.
enum TKX_PaintOrder : quint8 {
    gBehind = 0,
    gInFront = 1,
    gNone = 2,
};

// Where the chart stands in painting a row.
enum TKX_PaintState : quint8 {
    gpsNone = 0,
    gpsBeforePaint = 1,
    gpsBeforeLines = 2,
    gpsAfterPaint = 3,
};

// Kind of a layer change reported by the document's OnLayerChanged.
enum TKX_Event : int {
    evLayerAdded = 0,
    evLayerAddedUnderParent = 1, // added with a parent other than layer 0
    evLayerChanged = 2,
    evLayerDeleted = 3,
    evLayerActivated = 4,
};
