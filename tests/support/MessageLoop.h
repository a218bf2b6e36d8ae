#pragma once

namespace test_messages
{

// Delivers the framework's pending messages, timer callbacks and window
// events on this thread for a while, as a running application's message
// loop would.
void dispatchFor (int milliseconds);

} // namespace test_messages
