/*
 * Drives the editor's timer tick by hand. Tests publish a frequency and stability into the
 * processor's analyser, or append history entries, then call timerCallback and read the editor's
 * display fields. Within a held note the tick moves stability 40 % and cents 35 % of the way per
 * tick, while a new note or a recalled history value is shown at once. The last test feeds real
 * audio through processBlock, one tick per block.
 */
#include "EditorTestSupport.h"

#include "TestSignals.h"

#include <cmath>
#include <cstdint>

using namespace editor_test;

TEST (EditorTick, ReadingStateFollowsThePublishedReading)
{
    struct Case
    {
        float frequency, stability;
        ReadingState expected;
    };

    // Each boundary is pinned from both sides. A frequency of 0 or below means no pitch whatever
    // the stability; otherwise the state is noPitch below 0.2, unstable below 0.6, and stable from
    // 0.6 up. Moving from 0.19 to 0.2 in one tick changes the state, so it follows the published
    // stability rather than the smoothed one.
    const Case cases[] = {
        { 0.0f, 0.9f, ReadingState::noPitch },     { -1.0f, 1.0f, ReadingState::noPitch },
        { 440.0f, 0.19f, ReadingState::noPitch },  { 440.0f, 0.2f, ReadingState::unstable },
        { 440.0f, 0.59f, ReadingState::unstable }, { 440.0f, 0.6f, ReadingState::stable },
    };

    EditorUnderTest t;
    for (const auto& c : cases)
    {
        publishReading (t.processor.analyser, c.frequency, c.stability);
        t.editor->timerCallback();
        EXPECT_EQ (t.editor->readingState, c.expected) << c.frequency << " Hz, stability " << c.stability;
    }
}

// The constructor runs two ticks before the timer starts, each moving the
// smoothed stability 40 % of the way: 1 - 0.6 * 0.6 = 0.64.
TEST (EditorTick, ConstructionLeavesSmoothedStabilityAt064OfThePublishedOne)
{
    // For s = 0.5, construction leaves 0.32. One more tick gives 0.32 + 0.4 * (0.5 - 0.32) =
    // 0.392, which equals 0.5 - 0.36 * 0.6 * 0.5.
    for (const float s : { 0.0f, 0.5f, 0.9f, 1.0f })
    {
        VelkorinAudioProcessor processor;
        publishReading (processor.analyser, 440.0f, s);
        // The editor is built here without the harness, so the language is set by hand first.
        cachedLanguage.store (languageEnglish);
        VelkorinEditor editor (processor);
        EXPECT_NEAR (editor.displayStability, 0.64f * s, 1.0e-6f);

        editor.timerCallback();
        EXPECT_NEAR (editor.displayStability, s - 0.36f * 0.6f * s, 1.0e-6f);
    }
}

TEST (EditorTick, StabilityDecaysWhileThereIsNoPitch)
{
    EditorUnderTest t;
    publishReading (t.processor.analyser, 440.0f, 1.0f);
    // After 40 ticks the remaining gap is 0.6 to the 40th, about 1.3e-9, so the stability is
    // effectively 1.
    for (int i = 0; i < 40; ++i)
        t.editor->timerCallback();

    publishReading (t.processor.analyser, 0.0f, 0.0f);
    const float before = t.editor->displayStability;
    t.editor->timerCallback();
    // With no pitch the target is 0, so each tick keeps 60 % of the previous value.
    EXPECT_NEAR (t.editor->displayStability, before * 0.6f, 1.0e-6f);
}

TEST (EditorTick, SameNoteIsSmoothedNewNoteIsNot)
{
    EditorUnderTest t;
    auto& editor = *t.editor;
    auto& analyser = t.processor.analyser;

    publishReading (analyser, frequencyOfNote (69.0), 0.9f);
    editor.timerCallback();
    EXPECT_EQ (editor.lastNote, 69);
    EXPECT_NEAR (editor.displayCents, 0.0, 1.0e-3);
    EXPECT_NEAR (editor.displayHz, 440.0, 1.0e-3);

    // Held note, 20 cents sharp: 35 % of the way per tick.
    publishReading (analyser, frequencyOfNote (69.2), 0.9f);
    editor.timerCallback();
    // The first tick covers 35 % of 20 cents, giving 7. The next covers 35 % of the remaining 13,
    // giving 11.55.
    EXPECT_NEAR (editor.displayCents, 7.0, 1.0e-3);
    editor.timerCallback();
    EXPECT_NEAR (editor.displayCents, 7.0 + 13.0 * 0.35, 1.0e-3);
    EXPECT_NEAR (editor.displayHz, frequencyOfNote (69.2), 1.0e-3) << "the frequency is not smoothed";

    // A new note shows its deviation at once.
    publishReading (analyser, frequencyOfNote (71.9), 0.9f);
    // A pitch of 71.9 rounds to note 72 at -10 cents, and because the note changed, no smoothing
    // applies.
    editor.timerCallback();
    EXPECT_EQ (editor.lastNote, 72);
    EXPECT_NEAR (editor.displayCents, -10.0, 1.0e-3);
}

// Without a current pitch the frequency comes from the history, and its cents
// are taken as they are even when the note did not change.
TEST (EditorTick, NoteRecalledFromHistoryIsNotSmoothed)
{
    EditorUnderTest t;
    auto& editor = *t.editor;
    auto& analyser = t.processor.analyser;

    publishReading (analyser, frequencyOfNote (69.0), 0.9f);
    editor.timerCallback();
    ASSERT_EQ (editor.lastNote, 69);

    // The history's newest entry is 30 cents sharp; with no current pitch the tick reads it.
    // Held-note smoothing would have given 10.5 instead of 30.
    appendHistory (analyser, frequencyOfNote (69.3), 0.9f);
    publishReading (analyser, 0.0f, 0.0f);
    editor.timerCallback();
    EXPECT_EQ (editor.readingState, ReadingState::noPitch);
    EXPECT_EQ (editor.lastNote, 69);
    EXPECT_NEAR (editor.displayCents, 30.0, 1.0e-3);
}

TEST (EditorTick, TickWithoutAFrequencyKeepsTheDisplay)
{
    EditorUnderTest t;
    auto& editor = *t.editor;

    // -1 marks that no note has been shown yet.
    EXPECT_EQ (editor.lastNote, -1) << "nothing to show yet";

    publishReading (t.processor.analyser, frequencyOfNote (57.1), 0.7f);
    editor.timerCallback();
    const int note = editor.lastNote;
    const double cents = editor.displayCents;
    const double hertz = editor.displayHz;
    ASSERT_EQ (note, 57);

    publishReading (t.processor.analyser, 0.0f, 0.0f);
    editor.timerCallback();
    EXPECT_EQ (editor.readingState, ReadingState::noPitch);
    EXPECT_EQ (editor.lastNote, note);
    // Exact equality: a tick with no frequency and no history leaves these fields untouched.
    EXPECT_EQ (editor.displayCents, cents);
    EXPECT_EQ (editor.displayHz, hertz);
}

TEST (EditorTick, NearestNoteRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double pitch;
        int note;
        double cents;
    };

    // Halves round away from zero. 69.5 gives note 70 at -50 cents, and -0.5 gives -1 at +50.
    // 69.49 stays at 69 with +49.
    const Case cases[] = {
        { 69.5, 70, -50.0 }, { 69.49, 69, 49.0 }, { 68.5, 69, -50.0 },
        { 0.5, 1, -50.0 },   { -0.5, -1, 50.0 },  { 60.0, 60, 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto [note, cents] = nearestNote (c.pitch);
        EXPECT_EQ (note, c.note) << c.pitch;
        EXPECT_NEAR (cents, c.cents, 1.0e-9) << c.pitch;
    }
}

// A host's change of A4 shows on the button at the next tick, and that tick's
// cents are already measured against it.
TEST (EditorTick, HostChangeOfA4ShowsWithinOneTick)
{
    EditorUnderTest t;
    auto& editor = *t.editor;
    auto& a4 = *t.processor.a4Parameter;

    EXPECT_EQ (editor.a4Button.getButtonText(), "A4 440 Hz");
    EXPECT_EQ (editor.shownA4, 440);

    publishReading (t.processor.analyser, 440.0f, 0.9f);
    editor.timerCallback();
    EXPECT_NEAR (editor.displayCents, 0.0, 1.0e-3);

    // The parameter takes normalised values, so 442 Hz is first mapped through convertTo0to1.
    a4.setValueNotifyingHost (a4.convertTo0to1 (442.0f));
    editor.timerCallback();
    EXPECT_EQ (editor.a4Button.getButtonText(), "A4 442 Hz");
    EXPECT_EQ (editor.shownA4, 442);
    // The reading of 440 Hz is 1200 * log2(440 / 442), about -7.85 cents, against the new A4. The
    // note stays 69, so only 35 % shows, about -2.75.
    const double expected = 12.0 * std::log2 (440.0 / 442.0) * 100.0 * 0.35;
    EXPECT_NEAR (editor.displayCents, expected, 1.0e-6);

    // A restored state assigns A4 without a gesture; it shows all the same.
    juce::MemoryBlock state;
    a4.setValueNotifyingHost (a4.convertTo0to1 (415.0f));
    t.processor.getStateInformation (state);
    a4.setValueNotifyingHost (a4.convertTo0to1 (466.0f));
    // The saved state holds 415 and the parameter was moved to 466 before the restore; the next
    // tick shows the restored value.
    t.processor.setStateInformation (state.getData(), (int) state.getSize());
    editor.timerCallback();
    EXPECT_EQ (editor.a4Button.getButtonText(), "A4 415 Hz");
}

TEST (EditorTick, ButtonTextInSpanish)
{
    // false builds the editor in Spanish.
    EditorUnderTest t (false);
    EXPECT_EQ (t.editor->a4Button.getButtonText(), "LA4 440 Hz");
    EXPECT_EQ (t.editor->languageButton.getButtonText(), "ES");
}

TEST (EditorTick, TimerRunsEvery33Milliseconds)
{
    EditorUnderTest t;
    // 33 ms gives about 30 ticks per second.
    EXPECT_EQ (t.editor->refreshIntervalMs(), 33);
}

// An 880 Hz note released with a 10 ms fade, then silence for longer than the
// history holds (1024 hops, 10.9 s at 48 kHz). Once the pitch is lost the
// dimmed note keeps the value it showed, also when the note's last entries
// leave the history: the fading tail is never shown in its place.
TEST (EditorTick, HeldNoteKeepsItsValuePastTheHistory)
{
    constexpr double rate = 48000.0;
    // 1600 samples at 48 kHz last 33.3 ms.
    constexpr int blockSize = 1600; // about one tick's worth of audio
    constexpr int noteLength = 48000;
    constexpr int fadeLength = 480;
    // The 12 s of silence outlasts the 1024 * 512 / 48000 = 10.9 s of history.
    constexpr int silenceLength = 12 * 48000;

    auto signal = testSignals::sine (880.0, rate, noteLength + fadeLength);
    // A linear ramp from 1 down to 1/480 over the 480 fade samples.
    for (int n = 0; n < fadeLength; ++n)
        signal[(size_t) (noteLength + n)] *= 1.0f - (float) n / (float) fadeLength;
    signal.resize (signal.size() + silenceLength, 0.0f);

    EditorUnderTest t;
    auto& editor = *t.editor;
    auto& analyser = t.processor.analyser;
    t.processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool held = false, changed = false;
    int heldNote = 0;
    double heldHertz = 0.0, heldCents = 0.0;
    std::uint32_t countWhenLost = 0;

    // Only whole blocks are processed: 624480 samples make 390 blocks, and the last 480 samples
    // are dropped.
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, signal.data() + start, blockSize);
        t.processor.processBlock (buffer, midi);
        editor.timerCallback();

        // start > noteLength limits this to after the release; the first noPitch tick there
        // records the shown values and the history count.
        if (! held && start > (size_t) noteLength && editor.readingState == ReadingState::noPitch)
        {
            held = true;
            heldNote = editor.lastNote;
            heldHertz = editor.displayHz;
            heldCents = editor.displayCents;
            countWhenLost = analyser.historyCount.load();
        }
        else if (held && ! changed && (editor.lastNote != heldNote || editor.displayHz != heldHertz || editor.displayCents != heldCents))
        {
            changed = true;
            ADD_FAILURE() << "the held " << heldHertz << " Hz became " << editor.displayHz << " Hz, "
                          << (double) (start + blockSize - (size_t) noteLength) / rate << " s after the release";
        }
    }

    ASSERT_TRUE (held);
    // 880 Hz is one octave above A4, so the note is 69 + 12 = 81.
    EXPECT_EQ (heldNote, 81);
    EXPECT_NEAR (heldHertz, 880.0, 0.5);
    // The unsigned difference is the number of entries appended since the pitch was lost. Above
    // 1024, every entry of the note has left the history.
    EXPECT_GT (analyser.historyCount.load() - countWhenLost, (std::uint32_t) PitchAnalyser::historySize)
        << "the silence outlasts the history";
}
