#pragma once

// A host bitmap as REAPER hands one to a paint message: pixel memory of its
// own with a chosen row span, row order and advisory scale, or a size it only
// reports, with far less memory behind it. It records which of its operations
// were called, so tests can tell what the plug-in asked.

#include "ReaperInterfaces.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct StandInBitmap final : reaper::REAPER_FXEMBED_IBitmap
{
    struct Options
    {
        int width = 0;
        int height = 0;
        int rowSpan = 0;              // in pixels; 0 means the width
        bool flipped = false;
        std::intptr_t scale = 0;      // 24.8 fixed point; 0 means none
        unsigned int fill = 0;        // the memory's content before the paint
        bool withoutMemory = false;   // getBits() answers null
        size_t memoryPixels = 0;      // the memory it owns; 0 means height x row span,
                                      // less for a size it only reports
    };

    explicit StandInBitmap (const Options& o)
        : width (o.width), height (o.height),
          rowSpan (o.rowSpan != 0 ? o.rowSpan : o.width),
          flipped (o.flipped), scale (o.scale), withoutMemory (o.withoutMemory),
          memory (o.memoryPixels != 0 ? o.memoryPixels
                                      : (size_t) std::max (0, o.height) * (size_t) std::max (0, rowSpan),
                  o.fill)
    {
    }

    unsigned int* getBits() override
    {
        calls.push_back ("getBits");
        return withoutMemory || memory.empty() ? nullptr : memory.data();
    }

    int getWidth() override             { calls.push_back ("getWidth"); return width; }
    int getHeight() override            { calls.push_back ("getHeight"); return height; }
    int getRowSpan() override           { calls.push_back ("getRowSpan"); return rowSpan; }
    bool isFlipped() override           { calls.push_back ("isFlipped"); return flipped; }
    bool resize (int, int) override     { calls.push_back ("resize"); return false; }
    void* getDC() override              { calls.push_back ("getDC"); return nullptr; }

    std::intptr_t Extended (int id, void* data) override
    {
        calls.push_back ("Extended");
        extendedCalls.push_back ({ id, data });
        return id == reaper::bitmapExtendedGetScale ? scale : 0;
    }

    // The word at column x of the memory's row `row`, as stored.
    unsigned int stored (int x, int row) const { return memory[(size_t) row * (size_t) rowSpan + (size_t) x]; }

    // The word at (x, y) of the picture, y counted from the top.
    unsigned int pixel (int x, int y) const { return stored (x, flipped ? height - 1 - y : y); }

    struct ExtendedCall
    {
        int id;
        void* data;
    };

    int width, height, rowSpan;
    bool flipped;
    std::intptr_t scale;
    bool withoutMemory;
    std::vector<unsigned int> memory;
    std::vector<std::string> calls;
    std::vector<ExtendedCall> extendedCalls;
};

// Any non-null address will do: the plug-in only checks the draw information
// for null and never reads it.
inline const reaper::REAPER_FXEMBED_DrawInfo* standInDrawInfo()
{
    static const int placeholder = 0;
    return reinterpret_cast<const reaper::REAPER_FXEMBED_DrawInfo*> (&placeholder);
}
