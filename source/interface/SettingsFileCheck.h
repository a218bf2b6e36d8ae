#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The largest settings file that is read, in bytes. The plug-in writes about
// a hundred, so the bound leaves ample room for hand edits. It also keeps the
// framework's loading short, whose time grows with the square of the number
// of keys: the most keys a file of this size can hold load in a few
// milliseconds.
inline constexpr std::size_t maximumSettingsFileSize = 16 * 1024;

// Whether the settings file at this place may be given to the framework's
// properties file, which reads it whole as soon as the settings object is
// made, and writes over it whole when it saves. It may when nothing is there
// yet (the first save creates it), and when it is a regular file of at most
// maximumSettingsFileSize bytes that holds only blanks and zero bytes
// (nothing is read from it, as from a missing file) or XML text as the
// framework writes it: the references it writes are fine, a document type
// is not, anywhere in the text or in a value. Anything else must be neither
// read nor written over.
bool isSafeSettingsFile (const juce::File& file);
