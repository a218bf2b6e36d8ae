/*
 * Draws the pitch history panel: five grid lines around the centre note, a time axis for the last
 * ten seconds, a prompt before any note, and a trace with the newest entry at the right edge.
 * Entries are read from the analyser's ring buffer without a lock through readEntry, and each is
 * turned into a fractional note number against the current A4. needsWideGrid first scans the same
 * window to choose between the zoomed and the wide grid. noteToY then places notes in the plot on
 * that grid.
 */
#include "VelkorinEditor.h"

#include "Fonts.h"
#include "HistoryTexts.h"
#include "Language.h"
#include "Palette.h"

#include <cmath>
#include <cstdint>

namespace
{
    // The span of the time axis: both the trace's x positions and the time labels divide by it.
    constexpr double windowSeconds = 10.0;
    // The centre used while no note has been shown yet (lastNote negative).
    constexpr int a4Note = 69;

    struct GridScale
    {
        double range; // semitones from the centre to the plot's top or bottom edge
        double step;  // semitones between grid lines
    };

    // Zoomed lines are a quarter semitone apart, so lines ±2 fall at ±0.5 semitone, inside the
    // ±0.6 range; wide lines are a semitone apart and reach ±2 of ±2.5.
    constexpr GridScale zoomedGrid { 0.6, 0.25 };
    constexpr GridScale wideGrid { 2.5, 1.0 };

    struct HistoryEntry
    {
        float frequency = 0.0f;
        float stability = 0.0f;
    };

    // Entry j counted back from the newest, or false for a gap: not yet
    // written, overwritten, or without a usable pitch. The count is read anew
    // for every entry, so a hop published meanwhile shifts the later ones.
    bool readEntry (const PitchAnalyser& analyser, int j, HistoryEntry& entry)
    {
        const std::uint32_t count = analyser.historyCount.load();
        const auto index = (std::uint32_t) j;
        if (index >= count || j >= PitchAnalyser::historySize)
            return false;

        // The newest entry is at count - 1, and masking wraps the index into the ring. Example:
        // with count 5, j 0 gives slot 4 and j 4 gives slot 0, while j 5 is refused above.
        const auto slot = (count - 1u - index) & (std::uint32_t) (PitchAnalyser::historySize - 1);
        entry.frequency = analyser.frequencyHistory[slot].load (std::memory_order_relaxed);
        entry.stability = analyser.stabilityHistory[slot].load (std::memory_order_relaxed);
        // An entry with no frequency, or with stability below 0.2, is a gap: it breaks the trace
        // and plays no part in the grid choice.
        return entry.frequency > 0.0f && entry.stability >= 0.2f;
    }

    double noteOf (float frequency, double a4)
    {
        // A fractional note number: A4 itself gives 69, and twice A4 gives 81.
        return 12.0 * std::log2 ((double) frequency / a4) + 69.0;
    }

    int windowSize (double secondsPerHop, std::uint32_t count)
    {
        const double available = (double) std::min<std::uint32_t> (count, (std::uint32_t) PitchAnalyser::historySize);
        // The entries covering ten seconds, plus one so the trace reaches the left edge, capped by
        // what has been written. Example: a hop of 0.01 s asks for 1001 entries. A hop of zero
        // gives infinity, so every available entry is used.
        return (int) std::max (0.0, std::min (std::ceil (windowSeconds / secondsPerHop) + 1.0, available));
    }

    // The wide grid as soon as some pitch in the window strays more than
    // half a semitone from the centre; the zoomed one otherwise.
    bool needsWideGrid (const PitchAnalyser& analyser, int entries, double a4, int centre)
    {
        HistoryEntry entry;
        for (int j = 0; j < entries; ++j)
            if (readEntry (analyser, j, entry) && std::abs (noteOf (entry.frequency, a4) - centre) > 0.5)
                return true;

        return false;
    }
}

void VelkorinEditor::drawHistory (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& analyser = processorRef.analyser;
    const bool english = isEnglish();
    const double a4 = (double) currentA4();
    // lastNote is negative until a note has been displayed; until then the grid centres on A4.
    const int centre = lastNote >= 0 ? lastNote : a4Note;
    const double hop = analyser.secondsPerHop.load();
    const int entries = windowSize (hop, analyser.historyCount.load());

    const int x = area.getX();
    const int y = area.getY();
    // Padding is 10 px at each side and 8 px at the top and bottom. The time row takes up to 16 px
    // at the bottom and the labels up to 52 px at the left.
    const int innerW = std::max (0, area.getWidth() - 20);
    const int innerH = std::max (0, area.getHeight() - 16);
    const int timeH = std::min (16, innerH);
    const int timeY = y + 8 + innerH - timeH;
    const int labelW = std::min (52, innerW);
    const auto plot = juce::Rectangle<int> (x + 10 + labelW, y + 8, innerW - labelW, innerH - timeH).toFloat();
    const float plotRight = plot.getRight();

    const bool wide = needsWideGrid (analyser, entries, a4, centre);
    const auto grid = wide ? wideGrid : zoomedGrid;

    // The centre note sits at the plot's vertical middle, and grid.range semitones reach its top
    // or bottom edge, with higher notes going up. Example: centre + 0.6 on the zoomed grid maps to
    // plot.getY().
    auto noteToY = [&plot, centre, &grid] (double note)
    {
        return (plot.getY() + plot.getHeight() * 0.5f)
             - (float) ((note - centre) / grid.range) * plot.getHeight() * 0.5f;
    };

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (area.toFloat(), 6.0f);

    g.setFont (makeBoldFont (11.0f));
    for (int line = -2; line <= 2; ++line)
    {
        const float lineY = noteToY (centre + line * grid.step);

        g.setColour (line == 0 ? Palette::control.brighter (0.25f) : Palette::control);
        g.fillRect (juce::Rectangle<float> (plot.getX(), lineY - 0.5f, plot.getWidth(), 1.0f));

        // The middle label is shown in full text colour only once a note has been shown.
        g.setColour (line == 0 && lastNote >= 0 ? Palette::text : Palette::textDim);
        g.drawText (historyGridLabel (wide, centre, line, english),
                    juce::Rectangle<float> ((float) (x + 10), (float) ((int) lineY - 8), (float) labelW, 16.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (Palette::textDim);
    g.setFont (makePlainFont (10.0f));
    // Each 60 px label box is anchored so its text stays over the plot: left-aligned at the left
    // edge, centred in the middle, right-aligned at the right edge.
    for (const int seconds : { 10, 5, 0 })
    {
        const float labelX = plotRight - (float) seconds * plot.getWidth() / 10.0f;
        const auto justification = seconds == 10 ? juce::Justification::centredLeft
                                 : seconds == 5  ? juce::Justification::centred
                                                 : juce::Justification::centredRight;
        const float left = seconds == 10 ? labelX : seconds == 5 ? labelX - 30.0f : labelX - 60.0f;
        g.drawText (historyTimeLabel (seconds, english), juce::Rectangle<float> (left, (float) timeY, 60.0f, 16.0f), justification, true);
    }

    if (lastNote < 0)
    {
        const float promptY = plot.getY() + 0.55f * plot.getHeight();
        g.setColour (Palette::textDim);
        g.setFont (makeBoldFont (13.0f));
        g.drawText (historyPrompt (english),
                    juce::Rectangle<float> (plot.getX(), promptY, plot.getWidth(), std::max (0.0f, plot.getBottom() - promptY)),
                    juce::Justification::centredTop, true);
    }

    // The trace, newest entry at the right edge. Gaps and jumps of half a
    // semitone or more break it.
    const juce::Graphics::ScopedSaveState savedState (g);
    // The clip keeps points beyond the grid's range, and the oldest point past the left edge,
    // inside the plot; the saved state restores the region when the function returns.
    g.reduceClipRegion (plot.toNearestInt());

    bool hasPrevious = false;
    float previousX = 0.0f, previousY = 0.0f;
    double previousNote = 0.0;
    HistoryEntry entry;

    for (int j = 0; j < entries; ++j)
    {
        if (! readEntry (analyser, j, entry))
        {
            hasPrevious = false;
            continue;
        }

        const double note = noteOf (entry.frequency, a4);
        // The x position comes from the entry's age: j hops times the hop length, as a fraction of
        // ten seconds of width.
        const float entryX = plotRight - (float) (j * hop / windowSeconds) * plot.getWidth();
        const float entryY = noteToY (note);

        // A segment joins only neighbours under half a semitone apart; a gap has already cleared
        // hasPrevious, so no segment bridges it.
        if (hasPrevious && std::abs (note - previousNote) < 0.5)
        {
            const auto colour = entry.stability >= 0.6f ? Palette::accent : Palette::sand;
            // The alpha runs from 0.4 at the lowest readable stability (0.2) to 1.0 at stability
            // 1.
            g.setColour (colour.withAlpha (0.75f * entry.stability + 0.25f));
            g.drawLine (entryX, entryY, previousX, previousY, 2.0f);
        }

        // A point after a jump still becomes the previous one, so the next segment can start from
        // it.
        hasPrevious = true;
        previousX = entryX;
        previousY = entryY;
        previousNote = note;
    }
}
