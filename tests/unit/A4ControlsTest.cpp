/*
 * Tests for the editor's A4 controls: the minus and plus buttons, the value button's text, the
 * mouse wheel over the A4 group, and the popup list of values. Each case builds a fresh
 * EditorUnderTest, sets the starting A4 with setA4, and only then attaches a HostRecorder. As the
 * expected lists show, only the control's own change is recorded. Each case compares the
 * recorder's events with `unchanged` (a gesture with no value), `changedTo (hertz)` (a gesture
 * carrying one value) or an empty list (no gesture at all).
 */
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
    using Events = std::vector<std::string>;

    // What a control that cannot move produces: the gesture is opened and closed, but no value is
    // sent between.
    const Events unchanged { "begin", "end" };
    // A complete gesture carrying one value; for example changedTo (441) is { "begin", "value
    // 441", "end" }.
    Events changedTo (int hertz) { return { "begin", "value " + std::to_string (hertz), "end" }; }

    // Converts the hertz to the parameter's 0..1 range with convertTo0to1, then sets it with host
    // notification. That is why it must run before a HostRecorder is attached.
    void setA4 (VelkorinAudioProcessor& processor, int hertz)
    {
        auto& a4 = *processor.a4Parameter;
        a4.setValueNotifyingHost (a4.convertTo0to1 ((float) hertz));
    }

    // Builds a mouse event at `position`, in the editor's own coordinates, with the editor as both
    // event and originating component. It then calls mouseWheelMove directly, so no desktop
    // hit-testing decides which component gets the wheel.
    void turnWheel (VelkorinEditor& editor, juce::Point<float> position, float deltaX, float deltaY)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (source, position, {}, juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                      juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                      &editor, &editor, now, position, now, 0, false);
        // The other wheel fields, such as isReversed and isSmooth, stay zero or false through
        // value initialisation.
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        editor.mouseWheelMove (event, wheel);
    }

    // The A4 list's window, once it is on the desktop.
    juce::Component* findMenuWindow()
    {
        // Searches from the top-most desktop component downwards and matches on the name "menu".
        // Returns null when no list is showing.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
                return c;
        return nullptr;
    }

    // Picks the list's first item with the keyboard, as a user might.
    void chooseFirstItem (juce::Component& menuWindow)
    {
        // Down highlights the first item and Return picks it. In this list the first item is 415
        // Hz.
        menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
}

// From 440, each button moves the value one hertz. 415 and 466 are the limits: a button pressed at
// a limit still opens and closes a gesture, but sends no value.
TEST (A4Controls, MinusAndPlusStepOneHertzWithinTheLimits)
{
    struct Case
    {
        const char* button;
        int start;
        Events expected;
    };

    const Case cases[] = {
        { "minus", 440, changedTo (439) }, { "plus", 440, changedTo (441) },
        { "minus", 416, changedTo (415) }, { "minus", 415, unchanged },
        { "plus", 465, changedTo (466) },  { "plus", 466, unchanged },
    };

    for (const auto& c : cases)
    {
        EditorUnderTest t;
        setA4 (t.processor, c.start);
        HostRecorder host (t.processor);

        // Calls onClick directly rather than simulating a press, so only the click handler's
        // effect is recorded.
        auto& button = std::string (c.button) == "minus" ? t.editor->minusButton : t.editor->plusButton;
        button.onClick();

        EXPECT_EQ (host.events, c.expected) << c.button << " from " << c.start;
    }
}

// The click changes the parameter at once, but the label keeps "A4 440 Hz" until timerCallback
// runs. The text therefore follows the parameter on the timer, not on the click.
TEST (A4Controls, ValueButtonShowsTheNewValueAtTheNextTick)
{
    EditorUnderTest t;
    t.editor->plusButton.onClick();
    EXPECT_EQ (t.editor->a4Button.getButtonText(), "A4 440 Hz");
    t.editor->timerCallback();
    EXPECT_EQ (t.editor->a4Button.getButtonText(), "A4 441 Hz");
}

// At 640 x 400 the region runs from the minus button (386, 10) to the plus
// button's right edge (550, 38), covering the value button and the gaps.
TEST (A4Controls, WheelStepsOnlyOverTheA4Group)
{
    struct Case
    {
        const char* where;
        juce::Point<float> position;
        float deltaX, deltaY;
        Events expected;
    };

    // A positive deltaY steps up and a negative one steps down. The size of the delta does not
    // matter: 0.0001 and -50 each move exactly one hertz. The point (386, 10) counts as inside,
    // while x = 550 and y = 38 do not, so the region's right and bottom edges are exclusive. A
    // purely horizontal wheel sends nothing, not even a gesture.
    const Case cases[] = {
        { "minus button, up", { 390.0f, 20.0f }, 0.0f, 0.1f, changedTo (441) },
        { "value button, down", { 450.0f, 20.0f }, 0.0f, -0.1f, changedTo (439) },
        { "gap between minus and value", { 415.0f, 20.0f }, 0.0f, 0.1f, changedTo (441) },
        { "gap between value and plus", { 521.0f, 30.0f }, 0.0f, -0.1f, changedTo (439) },
        { "region's top-left corner", { 386.0f, 10.0f }, 0.0f, 2.5f, changedTo (441) },
        { "tiny delta", { 540.0f, 20.0f }, 0.0f, 0.0001f, changedTo (441) },
        { "huge delta", { 540.0f, 20.0f }, 0.0f, -50.0f, changedTo (439) },
        { "right of the plus button", { 550.0f, 20.0f }, 0.0f, 0.1f, {} },
        { "below the buttons", { 450.0f, 38.0f }, 0.0f, 0.1f, {} },
        { "language button", { 570.0f, 20.0f }, 0.0f, 0.1f, {} },
        { "title", { 100.0f, 20.0f }, 0.0f, 0.1f, {} },
        { "readout panel", { 300.0f, 120.0f }, 0.0f, 0.1f, {} },
        { "horizontal only", { 450.0f, 20.0f }, 0.5f, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        EditorUnderTest t;
        HostRecorder host (t.processor);
        turnWheel (*t.editor, c.position, c.deltaX, c.deltaY);
        EXPECT_EQ (host.events, c.expected) << c.where;
    }
}

TEST (A4Controls, WheelAtTheLimitsSendsAGestureOnly)
{
    // At 415 the wheel turns down and at 466 it turns up. Each push past a limit is still wrapped
    // in a begin/end pair.
    for (const auto [start, deltaY] : { std::pair { 415, -1.0f }, std::pair { 466, 1.0f } })
    {
        EditorUnderTest t;
        setA4 (t.processor, start);
        HostRecorder host (t.processor);
        turnWheel (*t.editor, { 450.0f, 20.0f }, 0.0f, deltaY);
        EXPECT_EQ (host.events, unchanged) << start;
    }
}

// Squeezed below its minimum, the editor's minus button has no width: the
// plus button alone takes the wheel.
TEST (A4Controls, WheelRegionWhenTheMinusButtonHasNoWidth)
{
    EditorUnderTest t;
    // A 200 x 40 editor is below its minimum size. The ASSERT makes sure the premise, a minus
    // button of zero width, really holds before the wheel is tested.
    t.editor->setSize (200, 40);
    ASSERT_EQ (t.editor->minusButton.getWidth(), 0);

    HostRecorder host (t.processor);
    turnWheel (*t.editor, { 40.0f, 20.0f }, 0.0f, 1.0f); // over the value button
    EXPECT_TRUE (host.events.empty());
    turnWheel (*t.editor, { 90.0f, 20.0f }, 0.0f, 1.0f); // over the plus button
    EXPECT_EQ (host.events, changedTo (441));
}

// The wheel never reaches the editor's parent, inside the region or not.
TEST (A4Controls, WheelIsNotPassedOn)
{
    // Stands in for a host parent and counts every wheel event that reaches it.
    struct WheelCounter : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++count; }
        int count = 0;
    };

    EditorUnderTest t;
    WheelCounter parent;
    // Making the editor a child means any wheel event the editor passed on would arrive at
    // `parent`.
    parent.addAndMakeVisible (*t.editor);

    // The three turns cover the inside of the region, a vertical turn outside it, and a horizontal
    // turn outside it.
    turnWheel (*t.editor, { 450.0f, 20.0f }, 0.0f, 1.0f);
    turnWheel (*t.editor, { 300.0f, 200.0f }, 0.0f, 1.0f);
    turnWheel (*t.editor, { 300.0f, 200.0f }, 1.0f, 0.0f);
    EXPECT_EQ (parent.count, 0);
    // Detaches the editor before `parent` goes out of scope; `parent` is declared later, so it is
    // destroyed first.
    parent.removeChildComponent (t.editor.get());
}

// The list always holds the same ten values in ascending order, each item's id being its hertz. An
// item is ticked only when it equals the current value exactly, so 437 ticks nothing.
TEST (A4Controls, ListOfTenValuesWithTheCurrentOneTicked)
{
    const int expectedValues[] = { 415, 430, 432, 435, 440, 441, 442, 443, 444, 466 };

    for (const int current : { 440, 415, 466, 437 })
    {
        EditorUnderTest t;
        setA4 (t.processor, current);

        std::vector<int> ids, ticked;
        std::vector<juce::String> texts;
        const auto menu = t.editor->createA4Menu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            ids.push_back (item.itemID);
            texts.push_back (item.text);
            EXPECT_TRUE (item.isEnabled);
            if (item.isTicked)
                ticked.push_back (item.itemID);
        }

        EXPECT_EQ (ids, std::vector<int> (std::begin (expectedValues), std::end (expectedValues))) << current;
        EXPECT_EQ (texts[4], "440 Hz");
        EXPECT_EQ (texts[0], "415 Hz");
        if (current == 437)
            EXPECT_TRUE (ticked.empty()) << "a value off the list ticks nothing";
        else
            EXPECT_EQ (ticked, std::vector<int> { current });
    }
}

// The menu result is an item id, which is the hertz. Choosing the current 440 gives a gesture with
// no value. Results of 0 and -1 send nothing at all.
TEST (A4Controls, ListChoices)
{
    struct Case
    {
        int result;
        Events expected;
    };

    const Case cases[] = {
        { 432, changedTo (432) }, { 440, unchanged }, { 466, changedTo (466) }, { 0, {} }, { -1, {} },
    };

    for (const auto& c : cases)
    {
        EditorUnderTest t;
        HostRecorder host (t.processor);
        t.editor->applyA4MenuChoice (c.result);
        EXPECT_EQ (host.events, c.expected) << c.result;
    }
}

// The list shown for real: a choice reaches the parameter while the editor
// lives, a dismissal sends nothing, and a choice made after the editor was
// closed is dropped.
TEST (A4Controls, RealListChoiceDismissalAndLateResult)
{
    struct Case
    {
        const char* what;
        bool closeEditorFirst;
        bool dismiss;
        Events expected;
    };

    const Case cases[] = {
        { "choice", false, false, changedTo (415) },
        { "dismissal", false, true, {} },
        { "choice after the editor closed", true, false, {} },
    };

    for (const auto& c : cases)
    {
        EditorUnderTest t;
        // The list is shown for real, so the editor is first put on the desktop and made visible.
        t.editor->addToDesktop (0);
        t.editor->setVisible (true);
        HostRecorder host (t.processor);

        t.editor->showA4Menu();
        auto* menu = findMenuWindow();
        ASSERT_NE (menu, nullptr) << c.what;

        // Destroys the editor while its list is still open, so the choice made next arrives with
        // no editor to apply it to.
        if (c.closeEditorFirst)
            t.editor.reset();

        if (c.dismiss)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            chooseFirstItem (*menu);

        // Runs the message loop for 200 ms so the list's result can be delivered before the events
        // are checked.
        test_messages::dispatchFor (200);
        EXPECT_EQ (host.events, c.expected) << c.what;

        // Closes any list still open, so the next case's findMenuWindow cannot find a stale one.
        // The short dispatch lets the close complete.
        juce::PopupMenu::dismissAllActiveMenus();
        test_messages::dispatchFor (50);
    }
}
