#pragma once

#include <juce_core/juce_core.h>

// The ISO 639 code of the user's language ("es", "en", ...) as the platform
// reports it, or "en" when the platform cannot tell.
juce::String userLanguageCode();
