/*
 * Tests the editor's language button and about box. Toggling flips the process-wide language,
 * writes it under "lang" in the settings file, and rewrites the language button, its tooltip, the
 * calibration tooltips and the A4 label. Each test builds its editor through EditorUnderTest
 * inside a TemporaryHome, so the settings file sits in a throwaway folder. The helpers expectTexts
 * and storedLanguage read back the visible texts and the stored value. Further tests cover the
 * stored XML, a second editor sharing one processor, a settings folder that cannot be created, the
 * about box's texts and window, and painted regions that must follow the language.
 */
#include "EditorTestSupport.h"

#include "LanguageAndAbout.h"

using namespace editor_test;

namespace
{
    // Shared tooltip of the minus, A4 and plus buttons. fromUTF8 is needed for the multi-byte dash
    // and minus sign, and the literal is split after the dash's escape because 4, 6 and 6 are hex
    // digits that the escape would otherwise swallow.
    const auto calibrationEnglish = juce::String::fromUTF8 (
        "Calibration: the A4 frequency (415\xe2\x80\x93" "466 Hz). Wheel or \xe2\x88\x92/+ in 1 Hz steps; click for the list.");
    const auto calibrationSpanish = juce::String::fromUTF8 (
        "Calibraci\xc3\xb3n: la frecuencia del La4 (415\xe2\x80\x93" "466 Hz). Rueda o \xe2\x88\x92/+ de 1 en 1; clic para la lista.");
    const auto languageTipEnglish = juce::String ("Language: English (click for Spanish)");
    // The Spanish text needs fromUTF8 for its accented letters, while the English one is plain
    // ASCII.
    const auto languageTipSpanish = juce::String::fromUTF8 ("Idioma: espa\xc3\xb1ol (pulsa para ingl\xc3\xa9s)");

    // Opens the settings file afresh on each call, so it sees what is on disk rather than any
    // cached state; "absent" marks a key never written, distinct from "0" or "1".
    juce::String storedLanguage()
    {
        return openSettingsFile()->getValue ("lang", "absent");
    }

    // Checks every language-dependent text against one language. The button shows the code of the
    // language in use while its tooltip offers the other, the three calibration buttons share one
    // tooltip, and the about button has no tooltip in either language.
    void expectTexts (VelkorinEditor& editor, bool english)
    {
        EXPECT_EQ (editor.languageButton.getButtonText(), english ? "EN" : "ES");
        EXPECT_EQ (editor.languageButton.getTooltip(), english ? languageTipEnglish : languageTipSpanish);
        for (auto* button : { &editor.minusButton, &editor.a4Button, &editor.plusButton })
            EXPECT_EQ (button->getTooltip(), english ? calibrationEnglish : calibrationSpanish);
        EXPECT_EQ (editor.a4Button.getButtonText(), english ? "A4 440 Hz" : "LA4 440 Hz");
        EXPECT_TRUE (editor.aboutButton.getTooltip().isEmpty());
    }
}

TEST (LanguageButton, ToggleStoresTheChoiceAndRewritesTheTexts)
{
    TemporaryHome home;

    // Runs the same toggle sequence from each starting language; SCOPED_TRACE labels any failure
    // with its round.
    for (const bool startEnglish : { true, false })
    {
        SCOPED_TRACE (startEnglish ? "from English" : "from Spanish");
        // Empties the temporary home between rounds; otherwise the first round's stored value
        // would make the "absent" check fail in the second.
        home.folder.deleteRecursively();
        home.folder.createDirectory();

        EditorUnderTest t (startEnglish);
        auto& editor = *t.editor;
        expectTexts (editor, startEnglish);
        EXPECT_EQ (storedLanguage(), "absent") << "nothing stored before a toggle";

        // Calls the handler a real click runs. Starting from English, this first toggle must leave
        // Spanish in use and store "0"; starting from Spanish, it stores "1".
        editor.languageButton.onClick();
        EXPECT_EQ (isEnglish(), ! startEnglish);
        EXPECT_EQ (storedLanguage(), startEnglish ? "0" : "1");
        expectTexts (editor, ! startEnglish);

        // The second toggle overwrites the key instead of removing it, so the file holds the
        // starting language's value rather than "absent".
        editor.languageButton.onClick();
        EXPECT_EQ (isEnglish(), startEnglish);
        EXPECT_EQ (storedLanguage(), startEnglish ? "1" : "0");
        expectTexts (editor, startEnglish);
    }
}

// The settings file lives in the temporary home, written as the framework's
// XML properties with the one key.
TEST (LanguageButton, SettingsFileHoldsTheKeyAsXml)
{
    TemporaryHome home;
    EditorUnderTest t (true);
    // A single toggle from English must leave "0" on disk, stored as the val attribute of the
    // child whose name is "lang" under a PROPERTIES root.
    t.editor->toggleLanguage();

    const auto file = home.settingsFile();
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    const auto* value = xml->getChildByAttribute ("name", "lang");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");
}

// Another open editor keeps its own button text until its own toggle, which
// then switches from the language actually in use.
TEST (LanguageButton, StaleButtonOfASecondEditor)
{
    TemporaryHome home;
    EditorUnderTest first (true);
    // Builds a second editor on the first one's processor without the test wrapper.
    VelkorinEditor second (first.processor);

    first.editor->toggleLanguage();
    // The first editor's toggle does not refresh the second editor's button, which still reads
    // "EN" although Spanish is now in use.
    EXPECT_EQ (second.languageButton.getButtonText(), "EN");
    EXPECT_FALSE (isEnglish());

    // The toggle goes from the language actually in use (Spanish) to English, not from the stale
    // label, so the button keeps "EN" and "1" is stored.
    second.toggleLanguage();
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (second.languageButton.getButtonText(), "EN");
    EXPECT_EQ (storedLanguage(), "1");
}

// A folder that cannot be written does not stop the toggle.
TEST (LanguageButton, UnwritableSettingsStillSwitchTheLanguage)
{
    TemporaryHome home;
    // Puts a plain file where the settings folder belongs, so the save cannot create the folder;
    // the in-memory language and the button text must switch anyway.
    ASSERT_TRUE (home.settingsFolder().replaceWithText ("not a folder"));

    EditorUnderTest t (true);
    t.editor->toggleLanguage();
    EXPECT_FALSE (isEnglish());
    EXPECT_EQ (t.editor->languageButton.getButtonText(), "ES");
}

TEST (AboutBox, TextsInBothLanguages)
{
    // The first paragraph is empty, so the joined message starts with a blank line: "" + "\n\n" +
    // the second paragraph.
    const char* const english[] = {
        "",
        "Note, cents deviation and a 10-second history, from 30 Hz to 2 kHz: instruments, voices and the note of kicks and basses. Audio passes through untouched.",
        "STABLE / UNSTABLE / NO PITCH tells you how much to trust the reading: how periodic the signal is and how little it jumps around. With no pitch, the last note stays on screen, dimmed.",
        "A4: wheel or \xe2\x88\x92/+ in 1 Hz steps; click the value for the list.",
    };
    const char* const spanish[] = {
        "",
        "Nota, desviaci\xc3\xb3n en cents e historial de los \xc3\xbaltimos 10 s, de 30 Hz a 2 kHz: instrumentos, voces y la nota de bombos y bajos. El audio pasa sin tocarlo.",
        "ESTABLE / INESTABLE / SIN TONO dice cu\xc3\xa1nto fiarse de la lectura: lo peri\xc3\xb3" "dica que es la se\xc3\xb1" "al y lo poco que baila. Sin tono se queda la \xc3\xbaltima nota, apagada.",
        "La4: rueda o \xe2\x88\x92/+ de 1 en 1 Hz; clic en el valor para la lista.",
    };

    struct Case
    {
        bool english;
        const char* const* paragraphs;
        const char* button;
    };

    for (const auto& c : { Case { true, english, "Close" }, Case { false, spanish, "Cerrar" } })
    {
        // Sets the cache directly so that aboutBoxOptions reads this language without consulting
        // any settings file.
        cachedLanguage.store (c.english ? languageEnglish : languageSpanish);
        const auto options = aboutBoxOptions();

        juce::StringArray paragraphs;
        // Each array holds exactly four paragraphs, which are decoded as UTF-8 before joining.
        for (int i = 0; i < 4; ++i)
            paragraphs.add (juce::String::fromUTF8 (c.paragraphs[i]));

        // The title is the same in both languages.
        EXPECT_EQ (options.getTitle(), juce::String::fromUTF8 ("VELKOR\xc3\x8dN 1.0.0"));
        EXPECT_EQ (options.getMessage(), paragraphs.joinIntoString ("\n\n"));
        EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::NoIcon);
        ASSERT_EQ (options.getNumButtons(), 1);
        EXPECT_EQ (options.getButtonText (0), c.button);
        // With neither an associated nor a parent component, the box is not tied to the editor,
        // which the next test relies on when the editor is destroyed.
        EXPECT_EQ (options.getAssociatedComponent(), nullptr);
        EXPECT_EQ (options.getParentComponent(), nullptr);
    }
    // Restores English so that later tests in the same process do not inherit the Spanish cache.
    cachedLanguage.store (languageEnglish);
}

// The box is its own window and outlives the editor that opened it. The
// click returns at once and leaves it open: a modal loop inside the click
// would re-enter the host's event loop.
TEST (AboutBox, OpensAsItsOwnWindowAndOutlivesTheEditor)
{
    // Counts the alert windows that sit on the desktop as top-level windows.
    auto countAlertWindows = []
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
                ++count;
        return count;
    };

    auto closeAlertWindows = []
    {
        auto& desktop = juce::Desktop::getInstance();
        // Counts down so that a window leaving the desktop's list does not shift the ones still to
        // be visited.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                box->exitModalState (0);
    };

    // A message posted before the click is delivered inside the click only
    // if the click runs a loop of its own; it then closes the box, so that
    // the test fails rather than waits for a press that never comes.
    bool clicking = false, deliveredDuringTheClick = false;
    // Posted before the click. It does anything only while clicking is true, that is, only if the
    // click itself dispatches messages.
    juce::MessageManager::callAsync ([&]
    {
        if (clicking)
        {
            deliveredDuringTheClick = true;
            closeAlertWindows();
        }
    });

    // Takes a baseline, because windows left over from elsewhere would otherwise skew the count.
    const int before = countAlertWindows();
    {
        EditorUnderTest t (true);
        clicking = true;
        t.editor->aboutButton.onClick();
        clicking = false;
        EXPECT_FALSE (deliveredDuringTheClick) << "the click ran the box in a modal loop";

        // Once pending messages are dispatched, the box appears as exactly one extra window; the
        // posted callback now sees clicking false and does nothing.
        test_messages::dispatchFor (50);
        EXPECT_EQ (countAlertWindows(), before + 1);
    }
    // The editor has been destroyed at the end of the scope above, yet the box is still counted.
    test_messages::dispatchFor (50);
    EXPECT_EQ (countAlertWindows(), before + 1);

    // Closes the box so that later tests start from the same window count.
    closeAlertWindows();
    test_messages::dispatchFor (50);
}

// Every text the panels paint follows the language from the next paint on:
// the note name, the verdict, the grid's centre label, "now" and the prompt.
TEST (LanguageButton, PaintedTextsFollowTheToggle)
{
    TemporaryHome home;
    EditorUnderTest t (true);
    auto& editor = *t.editor;
    // A lastNote of -1 is the state in which the verdict, "now" and prompt regions below are
    // compared.
    editor.lastNote = -1;

    // Regions in editor pixel coordinates; each must change with the language and come back
    // exactly when the language is switched back.
    const juce::Rectangle<int> verdict { 329, 183, 82, 20 }, now { 558, 366, 60, 16 }, prompt { 74, 308, 544, 58 },
        centreLabel { 22, 292, 52, 16 };

    // Renders English, then Spanish, then English again. The first two must differ in each region,
    // and the first and third must match pixel for pixel.
    const auto english = renderEditor (editor);
    editor.toggleLanguage();
    const auto spanish = renderEditor (editor);
    editor.toggleLanguage();
    const auto englishAgain = renderEditor (editor);

    // Any single differing pixel inside the area counts as a difference.
    auto differs = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };

    for (const auto& area : { verdict, now, prompt, centreLabel })
    {
        EXPECT_TRUE (differs (english, spanish, area)) << area.toString();
        EXPECT_FALSE (differs (english, englishAgain, area)) << area.toString();
    }

    // 69 is the MIDI number of A4, which gives a note name that differs between the languages, as
    // the message names.
    editor.lastNote = 69;
    const auto noteEnglish = renderEditor (editor);
    editor.toggleLanguage();
    EXPECT_TRUE (differs (noteEnglish, renderEditor (editor), { 30, 72, 220, 107 })) << "A4 / La4 and their other names";
}
