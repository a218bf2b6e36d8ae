#include "EditorTestSupport.h"
#include "ScreenGrab.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace editor_test;

// The built plug-in as a host sees it: its bundle loaded through the VST3
// entry point by the framework's own hosting code, its editor opened in a
// window on the virtual display, and the window's pixels read back from the
// display. The screenshot is left beside the test program.
TEST (HostedEditor, OpensAt640x400WithTheHeaderStrip)
{
    TemporaryHome home;

    // The bundle folder holds Contents/<architecture>/VELKORIN.so.
    const auto bundle = juce::File (VELKORIN_SO_PATH).getParentDirectory().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "VELKORIN");
    EXPECT_EQ (types[0]->manufacturerName, "Obrenquistal");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 640);
    EXPECT_EQ (editor->getHeight(), 400);

    const juce::Point<int> origin { 40, 30 };
    editor->setTopLeftPosition (origin);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // A few of the plug-in's own refresh ticks; on a busy machine the first
    // paint may take longer, so wait for the header for up to ten seconds.
    juce::Image shot;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        test_messages::dispatchFor (500);
        shot = test_display::grabScreenArea (editor->getScreenBounds());
        if (shot.isValid() && shot.getPixelAt (45, 4) == Palette::panel)
            break;
    }
    ASSERT_TRUE (shot.isValid());
    EXPECT_EQ (shot.getWidth(), 640);
    EXPECT_EQ (shot.getHeight(), 400);

    const auto screenshot = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getSiblingFile ("hosted-editor.png");
    screenshot.deleteFile();
    juce::FileOutputStream out (screenshot);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (shot, out));

    // The header strip across the whole width, the background under it, and
    // the title in the strip.
    for (const auto [x, y] : { std::pair { 45, 4 }, std::pair { 320, 45 }, std::pair { 636, 3 }, std::pair { 1, 46 } })
        EXPECT_TRUE (pixelIs (shot, x, y, Palette::panel)) << "header";
    EXPECT_TRUE (pixelIs (shot, 4, 52, Palette::background));
    EXPECT_GT (countPixels (shot, { 52, 0, 326, 48 }, Palette::text, 8), 100);

    editor.reset();
    plugin.reset();
    test_messages::dispatchFor (100);
}
