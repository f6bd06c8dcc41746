#pragma once

// Fill styles of bars, shapes and cells; the ordinal is the number the program's files store.
enum TKX_BrushStyle : int {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7,
};
