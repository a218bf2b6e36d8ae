#pragma once

#include "ReaperInterfaces.h"

#include <juce_graphics/juce_graphics.h>

class ReaperEmbed;
class VelkorinAudioProcessor;

// The compact tuner that REAPER shows in its own panels: the note, the cents
// and a small meter, drawn afresh from the published reading at every paint.

// Handles a paint message: renders the view at the host's advisory scale into
// a software image of the bitmap's size and copies it into the host's pixels.
// Answers 1 when drawn, 0 when there is nothing usable to draw into or the
// bitmap is larger than the view ever asks for.
Steinberg::TPtrInt paintIntoHostBitmap (ReaperEmbed& embed,
                                        reaper::REAPER_FXEMBED_IBitmap* bitmap,
                                        const reaper::REAPER_FXEMBED_DrawInfo* drawInfo);

// Draws the view in logical units over `bounds`, choosing a note-only, a
// side-by-side or a stacked layout by the room there is.
void drawMiniView (juce::Graphics& g, juce::Rectangle<int> bounds, const VelkorinAudioProcessor& processor);

// The cents as the compact view writes them: one decimal, with "+" from
// +0.05 up (what rounds to a positive tenth) and the minus sign U+2212 below.
juce::String compactCentsText (double cents);

// The ±50-cent meter: its track, the ±3-cent in-tune band and the needle.
void drawMiniMeter (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, double cents);
