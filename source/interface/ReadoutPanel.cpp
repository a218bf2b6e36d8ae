/*
 * Paints the editor's readout panel from lastNote, displayHz, displayCents, displayStability and
 * readingState. The texts come from readoutTexts and are placed in two columns. The left column
 * holds the note name, its octave, the other-notation name and the hertz. The right column holds
 * the cents text, a ±50-cent meter with its labels and needle, and a stability row. Each row
 * height is capped with std::min by what the rows above leave of the content box, so a small panel
 * shrinks the lower rows toward zero.
 */
#include "VelkorinEditor.h"

#include "Fonts.h"
#include "Language.h"
#include "NumberFormat.h"
#include "Palette.h"
#include "ReadoutTexts.h"
#include "StateColour.h"

#include <cmath>

namespace
{
    // Tick length as a share of the meter's height: the centre tick spans it,
    // the quarter and end marks stand out from the tens and the fives.
    float tickLengthFactor (int cents)
    {
        // The checks run from the strongest mark down, so 50, which divides by both 25 and 10,
        // gets 0.6 rather than 0.4.
        if (cents == 0)
            return 1.0f;
        if (cents % 25 == 0)
            return 0.6f;
        if (cents % 10 == 0)
            return 0.4f;
        return 0.22f;
    }

    juce::Colour stabilityColour (ReadingState state)
    {
        switch (state)
        {
            case ReadingState::stable:   return Palette::accent;
            case ReadingState::unstable: return Palette::sand;
            // No pitch breaks out to the brightened control shade below, which also covers any
            // value not listed in the switch.
            case ReadingState::noPitch:  break;
        }

        return Palette::control.brighter (0.35f);
    }
}

void VelkorinEditor::drawReadout (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The strings are built once per paint from the same displayed values the meter uses, so the
    // text and the needle agree.
    const auto texts = readoutTexts (lastNote, displayHz, displayCents, readingState, isEnglish());
    const bool hasPitch = readingState != ReadingState::noPitch;

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (area.toFloat(), 6.0f);

    // Content box and the left column: note, other-language name, hertz.
    const int cx = area.getX() + 18;
    // Padding is 18 px on each side and 14 px top and bottom, and the content size is clamped at
    // zero for tiny panels.
    const int cy = area.getY() + 14;
    const int cw = std::max (0, area.getWidth() - 36);
    const int ch = std::max (0, area.getHeight() - 28);

    // The note column takes two fifths of the content width, at most 220 px; cw = 400 gives 160.
    const int noteW = std::min (220, (2 * cw) / 5);
    // The note font follows the height at 62 percent, clamped to 40..96, so ch = 100 gives 62.
    const float noteFont = juce::jlimit (40.0f, 96.0f, 0.62f * (float) ch);
    const int noteRowH = std::min (ch, (int) (noteFont * 1.05f));
    // The other-name and hertz rows take up to 22 and 20 px from what the note row leaves,
    // dropping to zero first when space runs out.
    const int otherH = std::min (22, ch - noteRowH);
    const int hzH = std::min (20, ch - noteRowH - otherH);

    // Right column: cents text, meter, labels and the stability row.
    const int gap = std::min (16, cw - noteW);
    const int rx = cx + noteW + gap;
    const int rw = cw - noteW - gap;
    // The cents row is 30 percent of ch clamped to 28..44 and never taller than ch. Its font is 22
    // percent of ch clamped to 20..34.
    const int centsH = std::min (ch, (int) juce::jlimit (28.0f, 44.0f, 0.30f * (float) ch));
    const float centsFont = juce::jlimit (20.0f, 34.0f, 0.22f * (float) ch);

    const int belowCents = ch - centsH;
    // The stability row is pinned to the bottom, then the gap and labels are taken, and the meter
    // gets what is left. With ch = 100 and centsH = 30 this gives stab 20, gap 6, labels 16 and
    // meter 28.
    const int stabH = std::min (20, belowCents);
    const int stabY = cy + ch - stabH;
    const int stabGap = std::min (6, belowCents - stabH);
    const int labelsH = std::min (16, belowCents - stabH - stabGap);
    const int meterTop = cy + centsH;
    const int meterH = belowCents - stabH - stabGap - labelsH;
    const int meterBottom = meterTop + meterH;
    // The labels start right at the meter's bottom edge, where the ticks end.
    const int labelsY = meterTop + meterH;

    const float halfW = 0.5f * (float) rw;
    const float centreX = (float) rx + halfW;
    // Cents are clamped to ±50 so the needle stops at the meter's ends. With rx = 0 and rw = 200,
    // +25 maps to 150 and +80 maps to 200.
    auto centsToX = [&centreX, &halfW] (double cents)
    {
        return (float) (juce::jlimit (-50.0, 50.0, cents) / 50.0) * halfW + centreX;
    };

    // A negative lastNote means no note has been heard yet. Once one has, it stays shown after the
    // pitch is lost, only dimmed.
    if (lastNote >= 0)
    {
        const auto nameFont = makeBoldFont (noteFont);
        // The measured name width places the octave 6 px after the name.
        const int nameW = (int) juce::GlyphArrangement::getStringWidth (nameFont, texts.noteName);

        g.setColour (hasPitch ? Palette::text : Palette::textDim);
        g.setFont (nameFont);
        g.drawText (texts.noteName, juce::Rectangle<int> (cx, cy, std::max (0, nameW + 4), noteRowH).toFloat(),
                    juce::Justification::bottomLeft, false);

        // The octave sits raised beside the name.
        g.setFont (makeBoldFont (noteFont * 0.4f));
        // The octave's box ends 12 percent of the font size above the row bottom, which raises the
        // smaller digits.
        g.drawText (texts.octave,
                    juce::Rectangle<int> (cx + nameW + 6, cy, std::max (0, noteW - nameW - 6),
                                          std::max (0, noteRowH - (int) (noteFont * 0.12f))).toFloat(),
                    juce::Justification::bottomLeft, false);

        g.setColour (Palette::textDim);
        g.setFont (makeBoldFont (14.0f));
        g.drawText (texts.otherName,
                    juce::Rectangle<int> (cx, cy + noteRowH, noteW, otherH).toFloat(),
                    juce::Justification::centredLeft, true);

        g.setFont (makePlainFont (14.0f));
        g.drawText (texts.frequency,
                    juce::Rectangle<int> (cx, cy + noteRowH + otherH, noteW, hzH).toFloat(),
                    juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (Palette::textDim);
        g.setFont (makeBoldFont (noteFont * 0.5f));
        // Without a note, the dash is drawn at half size in a box 20 percent of the font shorter.
        g.drawText (texts.noteName,
                    juce::Rectangle<int> (cx, cy, noteW, std::max (0, noteRowH - (int) (noteFont * 0.2f))).toFloat(),
                    juce::Justification::bottomLeft, true);
    }

    // The cents text and the needle share this colour, so both turn accent only when stable within
    // the in-tune limit.
    const auto readingColour = stateColour (readingState, displayCents);

    g.setColour (readingColour);
    g.setFont (makePlainFont (centsFont));
    g.drawText (texts.cents, juce::Rectangle<int> (rx, cy, rw, centsH).toFloat(),
                juce::Justification::centred, true);

    // The in-tune band covers +-3 cents; the panel shows through elsewhere.
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 46));
    // 0.06 of the half-width equals 3 of 50 cents, so the band matches stateColour's ±3-cent
    // limit.
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (centreX - 0.06f * halfW, (float) meterTop,
                                                           centreX + 0.06f * halfW, (float) meterBottom));

    // There is a tick every 5 cents, 21 in all, each growing up from the meter's bottom.
    for (int cents = -50; cents <= 50; cents += 5)
    {
        const float length = (float) meterH * tickLengthFactor (cents);
        g.setColour (cents == 0 ? Palette::text.withAlpha ((juce::uint8) 178)
                                : Palette::textDim.withAlpha ((juce::uint8) 153));
        g.fillRect (juce::Rectangle<float> (centsToX (cents) - 0.75f, (float) meterBottom - length, 1.5f, length));
    }

    g.setColour (Palette::textDim);
    g.setFont (makePlainFont (11.0f));
    // Positive labels get their plus here because formatNumber adds none; negatives get its minus
    // sign.
    for (const int value : { -50, -25, 0, 25, 50 })
        g.drawText ((value > 0 ? "+" : "") + formatNumber (value, 0),
                    juce::Rectangle<float> (centsToX (value) - 20.0f, (float) labelsY, 40.0f, 16.0f),
                    juce::Justification::centred, true);

    if (lastNote >= 0)
    {
        // The needle reaches 2 px above the meter top, under the pointer triangle that spans from
        // 8 px to 1 px above it.
        const float needleX = centsToX (displayCents);
        g.setColour (readingColour);
        g.fillRoundedRectangle (needleX - 1.5f, (float) meterTop - 2.0f, 3.0f, (float) meterH + 2.0f, 1.5f);

        juce::Path pointer;
        pointer.startNewSubPath (needleX - 6.0f, (float) meterTop - 8.0f);
        pointer.lineTo (needleX + 6.0f, (float) meterTop - 8.0f);
        pointer.lineTo (needleX, (float) meterTop - 1.0f);
        pointer.closeSubPath();
        g.fillPath (pointer);
    }

    // Stability row: dot, verdict and confidence bar, centred in the column.
    const int sw = std::min (250, rw);
    // The stability row is at most 250 px wide and centred in the right column. The dot, the gap
    // and the verdict each take what is left, and the bar gets the rest.
    const int sx = rx + (rw - sw) / 2;
    const int dotW = std::min (8, sw);
    const int dotGap = std::min (8, sw - dotW);
    const int verdictW = std::min (82, sw - dotW - dotGap);
    const int barX = sx + dotW + dotGap + verdictW;
    const int barY = stabY + (stabH - 4) / 2;
    const int barW = sw - dotW - dotGap - verdictW;

    const auto dotColour = stabilityColour (readingState);
    g.setColour (dotColour);
    // The 8 px dot is centred on its slot and row by offsetting half of the size difference.
    g.fillEllipse ((float) sx + (float) (dotW - 8) * 0.5f, (float) stabY + (float) (stabH - 8) * 0.5f, 8.0f, 8.0f);

    g.setColour (hasPitch ? Palette::text : Palette::textDim);
    g.setFont (makeBoldFont (11.0f));
    g.drawText (texts.verdict,
                juce::Rectangle<int> (sx + dotW + dotGap, stabY, verdictW, stabH).toFloat(),
                juce::Justification::centredLeft, true);

    g.setColour (Palette::control);
    g.fillRoundedRectangle ((float) barX, (float) barY, (float) barW, 4.0f, 2.0f);

    // Stability is clamped to 0..1 before scaling, so the fill stays within the bar's track.
    const float filled = (float) barW * juce::jlimit (0.0f, 1.0f, displayStability);
    g.setColour (dotColour);
    g.fillRoundedRectangle ((float) barX, (float) barY, std::max (0.0f, filled), 4.0f, 2.0f);
}
