#pragma once

#include "HopReader.h"

#include <string>

// The columns of a readings table, without a file column.
inline constexpr const char* readingsHeader = "time_s,frequency_hz,stability";

// One hop as a CSV row: the time with microsecond resolution, the frequency
// and stability in the shortest text that gives back the published floats.
std::string csvRow (const HopReading& hop);

// A text as one CSV field, quoted when it holds a comma, a quote or a line
// break.
std::string csvField (const std::string& text);
