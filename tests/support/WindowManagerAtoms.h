#pragma once

namespace test_display
{

// A bare virtual display runs no window manager, so the atoms that one would
// have made do not exist, and the framework's window code uses them without
// checking. Making them up front lets windows appear under Xvfb.
void makeWindowManagerAtoms();

} // namespace test_display
