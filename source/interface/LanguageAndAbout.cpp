/*
 * Handles the editor's about box and its language switch. The about text comes from two fixed
 * paragraph arrays, one per language, joined into a single message. Toggling the language writes
 * the new choice into the process-wide cache first. It then tries to store the choice in the
 * settings file, and finally refreshes every text the editor shows.
 */
#include "VelkorinEditor.h"

#include "Language.h"
#include "LanguageAndAbout.h"

namespace
{
    const char* const aboutParagraphsEnglish[] = {
        "",
        "Note, cents deviation and a 10-second history, from 30 Hz to 2 kHz: instruments, voices and the note of "
        "kicks and basses. Audio passes through untouched.",
        "STABLE / UNSTABLE / NO PITCH tells you how much to trust the reading: how periodic the signal is and how "
        "little it jumps around. With no pitch, the last note stays on screen, dimmed.",
        "A4: wheel or \xe2\x88\x92/+ in 1 Hz steps; click the value for the list."
    };

    const char* const aboutParagraphsSpanish[] = {
        "",
        "Nota, desviaci\xc3\xb3n en cents e historial de los \xc3\xbaltimos 10 s, de 30 Hz a 2 kHz: instrumentos, "
        "voces y la nota de bombos y bajos. El audio pasa sin tocarlo.",
        "ESTABLE / INESTABLE / SIN TONO dice cu\xc3\xa1nto fiarse de la lectura: lo peri\xc3\xb3" "dica que es la "
        "se\xc3\xb1" "al y lo poco que baila. Sin tono se queda la \xc3\xbaltima nota, apagada.",
        "La4: rueda o \xe2\x88\x92/+ de 1 en 1 Hz; clic en el valor para la lista."
    };

    // Takes exactly four paragraphs, the size of both arrays, and separates them with a blank
    // line.
    juce::String joinParagraphs (const char* const (&paragraphs)[4])
    {
        juce::StringArray lines;
        for (const auto* paragraph : paragraphs)
            lines.add (juce::String::fromUTF8 (paragraph));

        return lines.joinIntoString ("\n\n");
    }
}

juce::MessageBoxOptions aboutBoxOptions()
{
    // The language is read once, so the title, text and button of one box always agree.
    const bool english = isEnglish();

    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::NoIcon)
        .withTitle (juce::String::fromUTF8 ("VELKOR\xc3\x8dN ") + VELKORIN_VERSION)
        .withMessage (joinParagraphs (english ? aboutParagraphsEnglish : aboutParagraphsSpanish))
        .withButton (english ? "Close" : "Cerrar");
}

void VelkorinEditor::showAboutBox()
{
    // The box belongs to no window of the plug-in, so it may outlive the
    // editor. Closing it runs nothing.
    juce::AlertWindow::showAsync (aboutBoxOptions(), nullptr);
}

void VelkorinEditor::toggleLanguage()
{
    // Flips whatever isEnglish reports, reading the settings file first if the cache is still
    // empty.
    const int newLanguage = isEnglish() ? languageSpanish : languageEnglish;
    // The cache is written before the save, so isEnglish answers the new language at once. A file
    // read in progress on another thread then fails its compare-exchange and does not overwrite
    // the choice.
    cachedLanguage.exchange (newLanguage);

    // Storing the choice may fail; the new language holds for this session anyway.
    if (const auto settings = openSettingsFile())
    {
        // When no file stands behind the settings object, the save fails and the choice lasts only
        // for this session.
        settings->setValue (languageSettingKey, newLanguage);
        settings->saveIfNeeded();
    }

    updateLanguageTexts();
}

void VelkorinEditor::updateLanguageTexts()
{
    // Makes the next tick write the A4 button's text in the new language.
    shownA4 = 0;

    // The button shows the language now in use; its tooltip names the one a click switches to.
    languageButton.setButtonText (isEnglish() ? "EN" : "ES");
    languageButton.setTooltip (tr ("Idioma: espa\xc3\xb1ol (pulsa para ingl\xc3\xa9s)",
                                   "Language: English (click for Spanish)"));

    const auto calibrationTip = tr ("Calibraci\xc3\xb3n: la frecuencia del La4 (415\xe2\x80\x93" "466 Hz). "
                                    "Rueda o \xe2\x88\x92/+ de 1 en 1; clic para la lista.",
                                    "Calibration: the A4 frequency (415\xe2\x80\x93" "466 Hz). "
                                    "Wheel or \xe2\x88\x92/+ in 1 Hz steps; click for the list.");
    // All three calibration controls share one tooltip.
    for (auto* button : { &minusButton, &a4Button, &plusButton })
        button->setTooltip (calibrationTip);

    // Running the tick now applies the cleared shownA4 at once, instead of waiting for the timer.
    timerCallback();
}
