#pragma once
// A sheet with the given mode and rows, everything else as a new window has it.
#include "sheet/sheet.h"

#include <utility>
#include <vector>

inline sheet::Sheet sheetOf(bool simultaneous, std::vector<fight::MonsterRowInput> rows)
{
    sheet::Sheet s;
    s.simultaneous = simultaneous;
    s.input.rows = std::move(rows);
    return s;
}
