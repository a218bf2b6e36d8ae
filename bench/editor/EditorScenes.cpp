/*
 * Builds editor states for the benches by writing readings straight into the analyser's published
 * values and history ring, then calling the editor's timer tick once for every three writes. Each
 * scene maps a hop index to a frequency and a stability. editorScenes keeps the scenes in one
 * static list. StagedEditor stores the cached language, creates the editor and then plays the
 * scene. renderEditor paints the resulting editor into a software image.
 */
#include "EditorScenes.h"

#include "Language.h"

#include <cmath>

namespace
{
    float frequencyOfNote (double note)
    {
        // Equal-tempered pitch from a MIDI note number: note 69 gives 440 Hz and note 57 gives 220
        // Hz.
        return (float) (440.0 * std::pow (2.0, (note - 69.0) / 12.0));
    }

    void publish (PitchAnalyser& analyser, float frequency, float stability)
    {
        analyser.frequency.store (frequency);
        analyser.stability.store (stability);

        // The mask yields the count modulo historySize only when historySize is a power of two.
        // The slot is filled before the count is incremented, so a reader that sees the new count
        // also finds the entry.
        const auto slot = analyser.historyCount.load() & (PitchAnalyser::historySize - 1);
        analyser.frequencyHistory[slot].store (frequency, std::memory_order_relaxed);
        analyser.stabilityHistory[slot].store (stability, std::memory_order_relaxed);
        analyser.historyCount.fetch_add (1);
    }

    // One editor tick for every three analysis hops, as at 48 kHz.
    void playHops (VelkorinAudioProcessor& processor, VelkorinEditor& editor, int hops,
                   const std::function<std::pair<float, float> (int)>& reading)
    {
        for (int hop = 0; hop < hops; ++hop)
        {
            const auto [frequency, stability] = reading (hop);
            publish (processor.analyser, frequency, stability);
            // Hops 2, 5, 8 and so on tick the editor, so 60 hops give 20 ticks.
            if (hop % 3 == 2)
                editor.timerCallback();
        }
    }

    void beforeTheFirstNote (VelkorinAudioProcessor& processor, VelkorinEditor& editor)
    {
        // Sixty hops with zero frequency and zero stability, which means twenty editor ticks.
        playHops (processor, editor, 60, [] (int) { return std::pair { 0.0f, 0.0f }; });
    }

    void stableA4 (VelkorinAudioProcessor& processor, VelkorinEditor& editor)
    {
        playHops (processor, editor, 940, [] (int hop)
        {
            // A wobble of 0.02 semitone is two cents, so the reading stays within two cents of 440
            // Hz.
            const double wobble = 0.02 * std::sin (hop * 0.05);
            return std::pair { frequencyOfNote (69.0 + wobble), 0.93f };
        });
    }

    void unstableTwentyCentsFlat (VelkorinAudioProcessor& processor, VelkorinEditor& editor)
    {
        playHops (processor, editor, 600, [] (int hop)
        {
            // Centred twenty cents below note 64 and wandering by up to nine cents, with a
            // stability that swings between 0.32 and 0.52.
            const double wander = 0.06 * std::sin (hop * 0.13) + 0.03 * std::sin (hop * 0.71);
            return std::pair { frequencyOfNote (64.0 - 0.2 + wander), 0.42f + 0.1f * (float) std::sin (hop * 0.3) };
        });
    }

    void pitchLost (VelkorinAudioProcessor& processor, VelkorinEditor& editor)
    {
        // 500 hops about eight cents above note 57 (roughly 221 Hz), followed by 240 hops of
        // zeros, so the scene ends on the editor's reaction to losing the pitch.
        playHops (processor, editor, 500, [] (int) { return std::pair { frequencyOfNote (57.08), 0.9f }; });
        playHops (processor, editor, 240, [] (int) { return std::pair { 0.0f, 0.0f }; });
    }

    // From G3 up to A3 over about eight seconds, held before and after.
    void slowGlide (VelkorinAudioProcessor& processor, VelkorinEditor& editor)
    {
        playHops (processor, editor, 940, [] (int hop)
        {
            // Hops up to 100 hold note 55, the next 750 hops climb two semitones, and the hops
            // from 850 onward hold note 57. At hop 475 the progress is 0.5, which gives note 56.
            const double progress = juce::jlimit (0.0, 1.0, (hop - 100) / 750.0);
            return std::pair { frequencyOfNote (55.0 + 2.0 * progress), 0.85f };
        });
    }
}

const std::vector<EditorScene>& editorScenes()
{
    // Built on the first call and shared after that; the bool chooses English over Spanish.
    static const std::vector<EditorScene> scenes {
        { "before-first-note", true, beforeTheFirstNote },
        { "stable-a4-english", true, stableA4 },
        { "unstable-flat-spanish", false, unstableTwentyCentsFlat },
        { "pitch-lost", true, pitchLost },
        { "slow-glide", true, slowGlide },
    };
    return scenes;
}

StagedEditor::StagedEditor (const EditorScene& scene)
{
    // Stored before the editor is constructed, so the scene's language is already in place from
    // the editor's first moment.
    cachedLanguage.store (scene.english ? languageEnglish : languageSpanish);
    editor = std::make_unique<VelkorinEditor> (processor);
    scene.play (processor, *editor);
}

juce::Image renderEditor (VelkorinEditor& editor)
{
    // A cleared ARGB image at the editor's current size. Passing true to paintEntireComponent
    // ignores the editor's own alpha level, so the editor draws fully opaque.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}
