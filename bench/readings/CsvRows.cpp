/*
 * Formats hop readings as CSV text with std::to_chars, which needs no locale or streams, and
 * quotes free text for use as a single field.
 */
#include "CsvRows.h"

#include <charconv>

namespace
{
    template <typename... FormatArgs>
    void appendNumber (std::string& text, FormatArgs... args)
    {
        char digits[64];
        // The forwarded arguments choose the format: six fixed decimals for the time, and the
        // shortest text that round-trips for the floats.
        const auto result = std::to_chars (digits, digits + sizeof (digits), args...);
        text.append (digits, result.ptr);
    }
}

std::string csvRow (const HopReading& hop)
{
    std::string row;
    appendNumber (row, hop.timeSeconds, std::chars_format::fixed, 6);
    row += ',';
    appendNumber (row, hop.frequency);
    row += ',';
    appendNumber (row, hop.stability);
    return row;
}

std::string csvField (const std::string& text)
{
    if (text.find_first_of (",\"\r\n") == std::string::npos)
        return text;

    std::string quoted = "\"";
    for (const char c : text)
    {
        // An embedded quote is doubled, so a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}
