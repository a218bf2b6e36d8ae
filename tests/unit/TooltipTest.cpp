#include "EditorTestSupport.h"

using namespace editor_test;

// The tooltip window looks at where the pointer rests on a timer of its own,
// every 123 ms, and shows the tip once the pointer has stayed on one button
// longer than the delay it was built with. The test runs that look itself at
// chosen moments after the pointer came to rest, and brackets each one with
// the millisecond counter that the window reads, so that the delay the
// window works with is known to a few milliseconds.
namespace
{
    struct Look
    {
        juce::uint32 before, after;
        bool tipShown;
    };

    Look lookAtPointer (juce::TooltipWindow& window)
    {
        // The window's look is the callback of its private timer base, which
        // only a C-style cast reaches from outside.
        auto& timer = (juce::Timer&) window;

        // Reading the counter also brings the approximate one that the
        // window reads up to date.
        const auto before = juce::Time::getMillisecondCounter();
        timer.timerCallback();
        const auto after = juce::Time::getMillisecondCounter();
        return { before, after, window.isVisible() };
    }

    void waitUntil (juce::uint32 moment)
    {
        while (juce::Time::getMillisecondCounter() + 2 < moment)
            juce::Thread::sleep (1);
        while (juce::Time::getMillisecondCounter() < moment)
            juce::Thread::yield();
    }

    // The pointer moves to a point of a component on the display, and the
    // report of the move reaches the window's peer, as the windowing system
    // would deliver it.
    void movePointerTo (juce::Component& component, juce::Point<float> point)
    {
        juce::Desktop::setMousePosition (component.localPointToGlobal (point).roundToInt());

        auto* peer = component.getPeer();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->getComponent().getLocalPoint (&component, point),
                                juce::ModifierKeys::noModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
}

TEST (Tooltips, ShowAfter600Milliseconds)
{
    EditorUnderTest t;
    auto& editor = *t.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    test_messages::dispatchFor (50);

    // Tips show only while the application is the active one.
    editor.getPeer()->grabFocus();
    test_messages::dispatchFor (50);

    // A busy machine may make a look late enough to leave the answer open;
    // the pointer then leaves and, once the window would no longer show a
    // tip at once, rests again.
    constexpr int delayMs = 600;
    bool decided = false;
    for (int attempt = 0; attempt < 10 && ! decided; ++attempt)
    {
        movePointerTo (editor, { 300.0f, 300.0f });
        lookAtPointer (editor.tooltipWindow);
        ASSERT_FALSE (editor.tooltipWindow.isVisible()) << "no tip over the panels";
        juce::Thread::sleep (600);

        movePointerTo (editor.plusButton, { 4.0f, 4.0f });
        const auto rest = lookAtPointer (editor.tooltipWindow);
        ASSERT_FALSE (rest.tipShown);

        waitUntil (rest.before + delayMs - 5);
        const auto early = lookAtPointer (editor.tooltipWindow);
        waitUntil (rest.after + delayMs + 5);
        const auto late = lookAtPointer (editor.tooltipWindow);

        if (early.after > rest.before + delayMs)
            continue;

        decided = true;
        EXPECT_FALSE (early.tipShown) << "shown " << early.before - rest.after << " ms after the pointer came to rest";
        EXPECT_TRUE (late.tipShown) << "hidden " << late.after - rest.before << " ms after the pointer came to rest";
    }
    EXPECT_TRUE (decided) << "no attempt looked at the pointer on time";

    movePointerTo (editor, { 300.0f, 300.0f });
    lookAtPointer (editor.tooltipWindow);
}
