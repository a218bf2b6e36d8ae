#include "EditorTestSupport.h"

using namespace editor_test;

// Clicks and keys go through the window's peer, the way the windowing system
// delivers them, so that the framework's own focus handling runs.
namespace
{
    void settle()
    {
        test_messages::dispatchFor (50);
    }

    void click (juce::Component& button)
    {
        auto* peer = button.getPeer();
        const auto position = button.getBounds().getCentre().toFloat();
        const auto time = juce::Time::currentTimeMillis();

        for (const auto modifiers : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::noModifiers })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
    }

    // True when the plug-in used the key; otherwise the host gets it.
    bool pressReturn (juce::Component& editor)
    {
        return editor.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // The A4 list and the about box are windows of their own.
    void closeOpenedWindows()
    {
        juce::PopupMenu::dismissAllActiveMenus();

        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                box->exitModalState (0);

        settle();
    }

    // What a Return sent to a focused button would change.
    struct Visible
    {
        int a4;
        bool english;
        int windows;
        juce::String settings;

        bool operator== (const Visible&) const = default;
    };

    void PrintTo (const Visible& v, std::ostream* os)
    {
        *os << "A4 " << v.a4 << ", " << (v.english ? "English" : "Spanish") << ", " << v.windows
            << " windows, settings of " << v.settings.length() << " characters";
    }

    Visible visibleState (const EditorUnderTest& t, const TemporaryHome& home)
    {
        return { juce::roundToInt (t.processor.a4Parameter->get()), isEnglish(),
                 juce::Desktop::getInstance().getNumComponents(), home.settingsFile().loadFileAsString() };
    }
}

// Keys belong to the host: a header button clicked with the mouse does not
// keep the keyboard focus, and a Return typed afterwards clicks nothing.
TEST (HeaderButtons, ClickLeavesNoFocusForReturn)
{
    struct Case
    {
        const char* name;
        juce::TextButton VelkorinEditor::* button;
    };

    const Case cases[] = {
        { "minus", &VelkorinEditor::minusButton },
        { "A4 value", &VelkorinEditor::a4Button },
        { "plus", &VelkorinEditor::plusButton },
        { "language", &VelkorinEditor::languageButton },
        { "about", &VelkorinEditor::aboutButton },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome home;
        EditorUnderTest t;
        auto& editor = *t.editor;
        auto& button = editor.*c.button;
        editor.addToDesktop (0);
        editor.setVisible (true);

        // The window is the active one, as when the user works in it; an A4
        // list would otherwise close itself as soon as it opened.
        editor.getPeer()->grabFocus();
        settle();

        const auto beforeClick = visibleState (t, home);
        click (button);
        settle();
        EXPECT_NE (visibleState (t, home), beforeClick) << "the click itself acts";

        // The list or the box that the click opened is closed, and the window
        // is active again, as when the user comes back to it to type.
        closeOpenedWindows();
        editor.getPeer()->handleFocusGain();
        EXPECT_FALSE (button.hasKeyboardFocus (true));

        const auto afterClick = visibleState (t, home);
        EXPECT_FALSE (pressReturn (editor)) << "the key is left to the host";
        settle();
        EXPECT_EQ (visibleState (t, home), afterClick) << "a Return changed something";

        closeOpenedWindows();
    }
}
