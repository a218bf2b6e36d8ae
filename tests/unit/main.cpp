#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The framework's GUI classes need its message manager and fonts set up
// before any of them is created.
int main (int argc, char** argv)
{
    test_display::makeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
