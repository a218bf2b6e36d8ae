#include "MessageLoop.h"

#include <juce_events/juce_events.h>

// One step of the framework's own message loop on Linux: delivers the next
// pending message or event, or answers false when none is waiting. The
// framework offers a time-limited loop only to programs that permit modal
// loops, which a plug-in does not; its plug-in message thread runs this step
// instead, and so do the tests.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace test_messages
{

void dispatchFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

} // namespace test_messages
