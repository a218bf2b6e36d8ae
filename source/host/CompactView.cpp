/*
 * Renders the compact tuner that REAPER embeds in its panels. paintIntoHostBitmap checks the
 * host's bitmap, draws into a software image under the host's scale, and copies the rows into the
 * host's pixels. drawMiniView reads the published reading, turns it into a note name, cents and
 * colour through makeMiniReading, and picks one of three layouts by the room left inside a small
 * inset.
 */
#include "CompactView.h"

#include "DisplayedFrequency.h"
#include "Fonts.h"
#include "Language.h"
#include "NoteNames.h"
#include "NumberFormat.h"
#include "Palette.h"
#include "ReaperEmbed.h"
#include "ReadingState.h"
#include "StateColour.h"
#include "VelkorinAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Margin in logical units on each side; drawMiniView clamps the inner size at zero, so bounds
    // under twice this give an empty box.
    constexpr int inset = 3;
    // Passed to drawFittedText, so a note name may be squeezed to no less than 60% of its natural
    // width.
    constexpr float minHorizontalScale = 0.6f;

    // The size hints cap the view at 1000 x 1000; on a display scaled up to
    // 4x that is 4000 pixels a side, and 4096 leaves room above it. A larger
    // bitmap is none we asked for: its paint would hold the host's thread for
    // seconds, and from 46341 pixels a side the image's byte count no longer
    // fits the framework's int. The bound also keeps the logical size within
    // 2^20 at the smallest advisory scale there is (1/256), and whatever the
    // scale, the pixels to fill stay those of at most 4096 x 4096.
    constexpr int maxBitmapSide = 4096;

    bool isUsable (int width, int height, const unsigned int* bits) noexcept
    {
        // A zero or negative side is refused like an oversized one: there is nothing to draw into.
        return width > 0 && width <= maxBitmapSide
            && height > 0 && height <= maxBitmapSide
            && bits != nullptr;
    }

    // clamp(v, lo, hi): lo when v is below lo, else the smaller of v and hi.
    float clampLength (float value, float low, float high) noexcept
    {
        return value < low ? low : std::min (value, high);
    }

    // The whole-pixel box that fitted text is laid out in.
    juce::Rectangle<int> textBox (float x, float y, float width, float height)
    {
        // The position is truncated while the size is rounded: x 0.6 with width 10.7 gives a box
        // at 0 that is 11 wide.
        return { (int) x, (int) y, juce::roundToInt (width), juce::roundToInt (height) };
    }

    // What one paint shows of a reading that has a frequency to display.
    struct MiniReading
    {
        ReadingState state;
        double cents;
        juce::Colour colour;
        juce::String noteText;
        juce::String centsText;
    };

    MiniReading makeMiniReading (ReadingState state, double frequency, int a4)
    {
        // This is the fractional MIDI note, with A4 itself at 69. With a4 440 and 450 Hz, x is
        // about 69.389, the note is 69 and the cents about +38.9. Rounding to the nearest note
        // keeps the cents within ±50.
        const double x = 12.0 * std::log2 (frequency / a4) + 69.0;
        const int note = (int) std::lround (x);
        const double cents = (x - note) * 100.0;

        return { state,
                 cents,
                 stateColour (state, cents),
                 noteName (note, isEnglish()),
                 compactCentsText (cents) };
    }

    // The state comes from the current reading, while the frequency may be an older one, so with
    // no pitch now the name is dimmed rather than hidden.
    juce::Colour noteColour (ReadingState state)
    {
        return state == ReadingState::noPitch ? Palette::textDim : Palette::text;
    }

    void drawNoPitch (juce::Graphics& g, juce::Rectangle<float> inner)
    {
        g.setColour (Palette::textDim);
        // The font is half the inner height, held between 10 and 28.
        g.setFont (makeBoldFont (clampLength (0.5f * inner.getHeight(), 10.0f, 28.0f)));
        g.drawText (juce::String::fromUTF8 ("\xe2\x80\x94"), inner, juce::Justification::centred, true);
    }

    void drawNoteOnly (juce::Graphics& g, juce::Rectangle<float> inner, const MiniReading& reading)
    {
        g.setColour (reading.colour);
        g.setFont (makeBoldFont (clampLength (0.6f * inner.getHeight(), 9.0f, 20.0f)));
        g.drawFittedText (reading.noteText,
                          textBox (inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight()),
                          juce::Justification::centred, 1, minHorizontalScale);
    }

    void drawSideBySide (juce::Graphics& g, juce::Rectangle<float> inner, const MiniReading& reading)
    {
        const float x0 = inner.getX(), y0 = inner.getY(), w = inner.getWidth(), h = inner.getHeight();
        // The name column is at most 2.4 times the height and 42% of the width: w 200 and h 60
        // give min(144, 84) = 84.
        const float nameW = std::min (w, std::min (2.4f * h, 0.42f * w));
        const float rest = w - nameW;
        // The gap shrinks to the leftover width, so rightW never goes negative.
        const float gap = std::min (rest, 4.0f);
        const float rightX = x0 + nameW + gap;
        const float rightW = rest - gap;
        // The meter strip is 22% of the height, held to 4..10 and never taller than h; h 60 gives
        // 13.2, clamped to 10.
        const float stripH = std::min (h, clampLength (0.22f * h, 4.0f, 10.0f));

        g.setColour (noteColour (reading.state));
        g.setFont (makeBoldFont (std::min (48.0f, 0.85f * h)));
        g.drawFittedText (reading.noteText, textBox (x0, y0, nameW, h),
                          juce::Justification::centredLeft, 1, minHorizontalScale);

        g.setColour (reading.colour);
        g.setFont (makePlainFont (std::min (22.0f, 0.6f * (h - stripH))));
        g.drawText (reading.centsText + " ct", juce::Rectangle<float> (rightX, y0, rightW, h - stripH),
                    juce::Justification::centred, true);

        // The meter is inset 2 units each side under the cents; max keeps its width at zero or
        // above when rightW is under 4.
        drawMiniMeter (g,
                       { rightX + 2.0f, y0 + h - stripH, std::max (0.0f, rightW - 4.0f), std::max (0.0f, stripH) },
                       reading.colour, reading.cents);
    }

    void drawStacked (juce::Graphics& g, juce::Rectangle<float> inner, const MiniReading& reading)
    {
        const float x0 = inner.getX(), y0 = inner.getY(), w = inner.getWidth(), h = inner.getHeight();
        const float topH = std::min (h, 0.5f * h);
        const float rest = h - topH;
        // The strip is 18% of the lower half, held to 4..10: h 100 gives rest 50 and a strip of 9.
        const float stripH = std::min (rest, clampLength (0.18f * rest, 4.0f, 10.0f));

        g.setColour (noteColour (reading.state));
        // Bounding the font by the width as well keeps a name in a tall, narrow box from running
        // off the sides.
        g.setFont (makeBoldFont (std::min (0.36f * w, 0.8f * topH)));
        g.drawFittedText (reading.noteText, textBox (x0, y0, w, topH),
                          juce::Justification::centredBottom, 1, minHorizontalScale);

        g.setColour (reading.colour);
        g.setFont (makePlainFont (std::min (0.22f * w, 0.55f * (rest - stripH))));
        g.drawText (reading.centsText, juce::Rectangle<float> (x0, y0 + topH, w, rest - stripH),
                    juce::Justification::centred, true);

        drawMiniMeter (g, { x0, y0 + topH + rest - stripH, w, stripH }, reading.colour, reading.cents);
    }

    // Copies the image's rows, 4 bytes a pixel, to host rows rowSpan pixels apart. When flipped,
    // the image's top row lands on the host's last row.
    void copyRows (const juce::Image& image, unsigned int* bits, int rowSpan, bool flipped)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        const int width = image.getWidth();
        const int height = image.getHeight();

        for (int k = 0; k < height; ++k)
        {
            const int destinationRow = flipped ? height - 1 - k : k;
            std::memcpy (bits + (std::ptrdiff_t) rowSpan * destinationRow,
                         pixels.getLinePointer (k),
                         4 * (size_t) width);
        }
    }
}

//==============================================================================
Steinberg::TPtrInt paintIntoHostBitmap (ReaperEmbed& embed,
                                        reaper::REAPER_FXEMBED_IBitmap* bitmap,
                                        const reaper::REAPER_FXEMBED_DrawInfo* drawInfo)
{
    // A null pointer means there is nothing to draw with; 0 tells the host nothing was drawn.
    if (bitmap == nullptr || drawInfo == nullptr)
        return 0;

    const int width = bitmap->getWidth();
    const int height = bitmap->getHeight();
    auto* bits = bitmap->getBits();

    if (! isUsable (width, height, bits))
        return 0;

    const auto scaleFixed = bitmap->Extended (reaper::bitmapExtendedGetScale, nullptr);
    // The host gives its scale in 1/256 units: 256 is 1.0 and 512 is 2.0. Zero or below falls back
    // to 1.
    const float scale = scaleFixed > 0 ? (float) scaleFixed * 0.00390625f : 1.0f;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        // The logical size is the pixel size over the scale, so under the transform the view fills
        // the bitmap: 400 pixels at scale 2 lay out 200 units.
        const int logicalWidth = juce::roundToInt ((float) width / scale);
        const int logicalHeight = juce::roundToInt ((float) height / scale);
        drawMiniView (g, { 0, 0, logicalWidth, logicalHeight }, embed.getProcessor());
    }

    const int rowSpan = bitmap->getRowSpan();
    const bool flipped = bitmap->isFlipped();

    // Rows shorter than the picture would overlap and run past the host's
    // memory: draw nothing rather than write where we may not.
    if (rowSpan < width)
        return 0;

    copyRows (image, bits, rowSpan, flipped);
    return 1;
}

void drawMiniView (juce::Graphics& g, juce::Rectangle<int> bounds, const VelkorinAudioProcessor& processor)
{
    g.setColour (Palette::background);
    g.fillRect (bounds);

    const juce::Rectangle<float> inner ((float) (bounds.getX() + inset),
                                        (float) (bounds.getY() + inset),
                                        (float) std::max (0, bounds.getWidth() - 2 * inset),
                                        (float) std::max (0, bounds.getHeight() - 2 * inset));

    // The current reading first, frequency before stability, as its writer
    // publishes them; then the frequency to show, which may be an older one.
    const auto& analyser = processor.analyser;
    const float currentFrequency = analyser.frequency.load();
    const float currentStability = analyser.stability.load();
    const auto state = readingStateOf (currentFrequency, currentStability);
    const double frequency = displayedFrequency (analyser);

    // Only a positive frequency reaches makeMiniReading, whose log2 needs one.
    if (frequency <= 0.0)
    {
        drawNoPitch (g, inner);
        return;
    }

    const auto reading = makeMiniReading (state, frequency, processor.currentA4());
    const float w = inner.getWidth(), h = inner.getHeight();

    // Below 60 by 30 units only the name fits. From 1.6 times as wide as tall, name and cents sit
    // side by side; otherwise they stack. So 120 by 60 goes side by side, and 80 by 60 stacks.
    if (w < 60.0f || h < 30.0f)
        drawNoteOnly (g, inner, reading);
    else if (w >= 1.6f * h)
        drawSideBySide (g, inner, reading);
    else
        drawStacked (g, inner, reading);
}

juce::String compactCentsText (double cents)
{
    // Below 0.05 no "+" is added here, so a reading that shows as zero carries no sign.
    return (cents >= 0.05 ? "+" : "") + formatNumber (cents, 1);
}

void drawMiniMeter (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, double cents)
{
    g.setColour (Palette::control);
    g.fillRoundedRectangle (r, 2.0f);

    // The ±3-cent band on the ±50-cent scale.
    const float centre = r.getX() + 0.5f * r.getWidth();
    // 6% of the width is 6 of the 100 cents the track spans, which makes a band of ±3 cents.
    const float bandHalfWidth = 0.5f * 0.06f * r.getWidth();
    g.setColour (Palette::accent.withAlpha ((juce::uint8) 0x40));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (centre - bandHalfWidth, r.getY(),
                                                            centre + bandHalfWidth, r.getBottom()));

    // Cents clamped to ±50 map to -1..1: +25 cents on a track 100 wide puts the needle 25 units
    // right of centre.
    const auto position = (float) (juce::jlimit (-50.0, 50.0, cents) / 50.0);
    const float needleX = centre + position * r.getWidth() * 0.5f;
    g.setColour (colour);
    // The needle is 2 units wide and overhangs the track by 1 above and below.
    g.fillRect (juce::Rectangle<float> (needleX - 1.0f, r.getY() - 1.0f, 2.0f, r.getHeight() + 2.0f));
}
