#include "EditorTestSupport.h"
#include "HostContext.h"
#include "HostedPlugin.h"
#include "PlugViewWindow.h"
#include "ScreenGrab.h"
#include "Vst3Module.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// The scaling interface's identifier is defined by whoever uses it.
namespace Steinberg
{
    DEF_CLASS_IID (IPlugViewContentScaleSupport)
}

using namespace editor_test;
using namespace Steinberg;

namespace
{
    std::vector<std::string> audioEffectNames (IPluginFactory& factory)
    {
        std::vector<std::string> names;
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info;
            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                names.emplace_back (info.name);
        }
        return names;
    }

    // Where the host opens its window for the sizing test, and how large it
    // keeps it: beyond anything the editor may take at the scale of 1.
    const juce::Rectangle<int> hostWindow { 40, 30, 1500, 1000 };

    // An editor's size, in its own units, and where its readout panel ends:
    // the panels share the height below the header, so this follows the height.
    struct EditorPicture
    {
        int width, height, readoutBottom;
    };

    // Where the editor lies in the host's window at a scale.
    juce::Rectangle<int> scaledBounds (const EditorPicture& editor, float scale)
    {
        return { juce::roundToInt ((float) editor.width * scale), juce::roundToInt ((float) editor.height * scale) };
    }

    ::testing::AssertionResult reportsSize (IPlugView& view, const EditorPicture& editor, float scale)
    {
        ViewRect size;
        if (view.getSize (&size) != kResultOk)
            return ::testing::AssertionFailure() << "no size";

        const auto expected = scaledBounds (editor, scale);
        const auto expectedWidth = expected.getWidth(), expectedHeight = expected.getHeight();
        if (size.getWidth() == expectedWidth && size.getHeight() == expectedHeight)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "view is " << size.getWidth() << " x " << size.getHeight()
                                             << ", expected " << expectedWidth << " x " << expectedHeight;
    }

    // A place in the editor, in its own units, whose colour follows from the
    // layout alone, whatever the reading.
    struct Probe
    {
        juce::Point<int> at;
        juce::Colour colour;
        const char* what;
    };

    std::vector<Probe> layoutProbes (const EditorPicture& editor)
    {
        const int w = editor.width, h = editor.height;
        const int readoutMiddle = (58 + editor.readoutBottom) / 2;
        const int historyMiddle = (editor.readoutBottom + 10 + h - 10) / 2;

        return { { { 4, 24 }, Palette::panel, "header, left of the emblem" },
                 { { w / 2, 44 }, Palette::panel, "header, below the buttons" },
                 { { w - 4, 44 }, Palette::panel, "header, right end" },
                 { { 4, 52 }, Palette::background, "below the header, left" },
                 { { w - 4, 52 }, Palette::background, "below the header, right" },
                 { { 4, h / 2 }, Palette::background, "left margin" },
                 { { w - 4, h / 2 }, Palette::background, "right margin" },
                 { { w / 2, h - 4 }, Palette::background, "bottom margin" },
                 { { w / 2, editor.readoutBottom + 5 }, Palette::background, "between the panels" },
                 { { 17, readoutMiddle }, Palette::panel, "readout panel, left" },
                 { { w - 17, readoutMiddle }, Palette::panel, "readout panel, right" },
                 { { 17, historyMiddle }, Palette::panel, "history panel, left" },
                 { { w - 17, historyMiddle }, Palette::panel, "history panel, right" } };
    }

    bool isEditorColour (juce::Colour colour)
    {
        return colourNear (colour, Palette::background) || colourNear (colour, Palette::panel);
    }

    // What the screen shows of the host's window: the editor's layout at its
    // size times the scale, its background reaching the last pixel of that
    // size and not one beyond. A place the picture does not hold fails, so
    // that no part of the layout goes unchecked.
    ::testing::AssertionResult showsEditor (const juce::Image& shot, const EditorPicture& editor, float scale)
    {
        const auto scaled = scaledBounds (editor, scale);
        const auto scaledWidth = scaled.getWidth(), scaledHeight = scaled.getHeight();

        std::vector<Probe> painted;
        for (auto probe : layoutProbes (editor))
            painted.push_back ({ (probe.at.toFloat() * scale).toInt(), probe.colour, probe.what });
        painted.push_back ({ { scaledWidth - 1, scaledHeight / 2 }, Palette::background, "last column" });
        painted.push_back ({ { scaledWidth / 2, scaledHeight - 1 }, Palette::background, "last row" });

        const std::pair<juce::Point<int>, const char*> notPainted[] = { { { scaledWidth, scaledHeight / 2 }, "right of the editor" },
                                                                       { { scaledWidth / 2, scaledHeight }, "below the editor" } };

        auto result = ::testing::AssertionSuccess();
        const auto fail = [&] (juce::Point<int> p, const char* what) -> ::testing::AssertionResult&
        {
            if (result)
                result = ::testing::AssertionFailure();
            result << "\n  " << what << " at (" << p.x << ", " << p.y << "): ";
            if (! shot.getBounds().contains (p))
                return result << "off the " << shot.getWidth() << " x " << shot.getHeight() << " picture";
            return result << shot.getPixelAt (p.x, p.y).toString();
        };

        for (const auto& [p, colour, what] : painted)
            if (! shot.getBounds().contains (p) || ! colourNear (shot.getPixelAt (p.x, p.y), colour))
                fail (p, what) << ", expected " << colour.toString();

        for (const auto& [p, what] : notPainted)
            if (! shot.getBounds().contains (p) || isEditorColour (shot.getPixelAt (p.x, p.y)))
                fail (p, what) << ", expected no editor colour";

        return result;
    }

    // Serves the view until the window shows the editor as expected; on a
    // busy machine a paint may take a while, so this waits up to ten seconds.
    // What is read back is the editor at its scaled size and the column and
    // row beyond it, all of which must lie on the screen.
    ::testing::AssertionResult waitUntilShown (testhost::PlugViewWindow& window, const EditorPicture& editor, float scale)
    {
        const auto editorArea = scaledBounds (editor, scale) + hostWindow.getPosition();
        const auto area = editorArea.withSize (editorArea.getWidth() + 1, editorArea.getHeight() + 1);
        const auto screen = test_display::screenArea();
        if (! screen.contains (area))
            return ::testing::AssertionFailure() << "the editor at " << editorArea.getWidth() << " x " << editorArea.getHeight()
                                                 << " from (" << editorArea.getX() << ", " << editorArea.getY() << ")"
                                                 << " and the pixels beyond it reach past the "
                                                 << screen.getWidth() << " x " << screen.getHeight() << " screen";

        auto shown = ::testing::AssertionFailure() << "nothing grabbed";
        for (int attempt = 0; attempt < 50 && ! shown; ++attempt)
        {
            window.runFor (200);
            const auto shot = test_display::grabScreenArea (area);
            if (shot.isValid())
                shown = showsEditor (shot, editor, scale);
        }
        return shown;
    }
}

// The built plug-in as a host sees it: its bundle loaded through the VST3
// entry point, its editor view opened in a window of the virtual display
// with the host's run loop serving it, and the window's pixels read back
// from the display. The screenshot is left beside the test program.
TEST (HostedEditor, OpensAt640x400WithTheHeaderStrip)
{
    TemporaryHome home;

    // The bundle folder holds Contents/<architecture>/VELKORIN.so.
    const auto bundle = juce::File (VELKORIN_SO_PATH).getParentDirectory().getParentDirectory().getParentDirectory();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    testhost::Vst3Module module (VELKORIN_SO_PATH);
    ASSERT_NE (module.factory(), nullptr) << module.loadError();
    EXPECT_EQ (audioEffectNames (*module.factory()), std::vector<std::string> { "VELKORIN" });

    PFactoryInfo factoryInfo;
    ASSERT_EQ (module.factory()->getFactoryInfo (&factoryInfo), kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Obrenquistal");

    const auto hostContext = owned (new testhost::HostContext());
    testhost::HostedPlugin plugin (module, hostContext.get());
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);

    const auto view = owned (plugin.controller()->createView (Vst::ViewType::kEditor));
    ASSERT_NE (view, nullptr);
    ViewRect size;
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), 640);
    EXPECT_EQ (size.getHeight(), 400);

    const juce::Rectangle<int> area { 40, 30, size.getWidth(), size.getHeight() };
    testhost::PlugViewWindow window (*view, area.getX(), area.getY());
    ASSERT_TRUE (window.isAttached());

    // A few of the plug-in's own refresh ticks; on a busy machine the first
    // paint may take longer, so wait for the header for up to ten seconds.
    juce::Image shot;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        window.runFor (500);
        shot = test_display::grabScreenArea (area);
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
}

// Sizes and scales a hostile host hands the attached view. After each, the
// window shows the editor painted afresh at the size the view reports: within
// its limits, times the scale in use. A scale a display could use is taken,
// one that no display uses is refused and the scale in use kept. A window of
// 2^31 pixels used to crash the painting.
TEST (HostedEditor, PaintsWithinItsLimitsWhateverSizeTheHostAsksFor)
{
    TemporaryHome home;
    testhost::Vst3Module module (VELKORIN_SO_PATH);
    ASSERT_NE (module.factory(), nullptr) << module.loadError();
    const auto hostContext = owned (new testhost::HostContext());
    testhost::HostedPlugin plugin (module, hostContext.get());
    ASSERT_TRUE (plugin.isReady());

    const auto view = owned (plugin.controller()->createView (Vst::ViewType::kEditor));
    ASSERT_NE (view, nullptr);
    testhost::PlugViewWindow window (*view, hostWindow.getX(), hostWindow.getY());
    ASSERT_TRUE (window.isAttached());

    // The host keeps a window larger than the editor can be, so that what the
    // editor does not cover shows as the host's black.
    window.resizeWindow (hostWindow.getWidth(), hostWindow.getHeight());
    window.runFor (200);

    struct SizeCase
    {
        ViewRect requested;
        EditorPicture expected;
    };

    // Each size differs from the one before, so a stale picture shows.
    const SizeCase sizeCases[] = { { { 100, 100, INT_MAX, INT_MAX }, { 1400, 900, 457 } },
                                   { { INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX }, { 520, 340, 208 } },
                                   { { -1500000000, 0, 1500000000, 600 }, { 1400, 600, 313 } },
                                   { { 500, 500, 0, 0 }, { 520, 340, 208 } } };
    for (const auto& sizeCase : sizeCases)
    {
        auto rect = sizeCase.requested;
        SCOPED_TRACE (testing::Message() << "asked for (" << rect.left << ", " << rect.top << ", "
                                         << rect.right << ", " << rect.bottom << ")");
        EXPECT_EQ (view->onSize (&rect), kResultTrue);
        EXPECT_TRUE (reportsSize (*view, sizeCase.expected, 1.0f));
        EXPECT_TRUE (waitUntilShown (window, sizeCase.expected, 1.0f));
    }

    struct ScaleCase
    {
        float factor;
        bool taken;
    };

    // Refusals come after scales other than 1, so that keeping the scale in
    // use differs from falling back to 1. A scale taken makes the view ask the
    // host for a window of the scaled size; beyond it lies the bare screen.
    const ScaleCase scaleCases[] = { { std::numeric_limits<float>::quiet_NaN(), false },
                                     { 1.5f, true },
                                     { std::numeric_limits<float>::infinity(), false },
                                     { 1.0e9f, false },
                                     { 4.0f, true },
                                     { 1.0e-9f, false },
                                     { 1.0f, true } };

    FUnknownPtr<IPlugViewContentScaleSupport> scaling (view);
    ASSERT_TRUE (scaling);
    const auto editorSize = std::rbegin (sizeCases)->expected;
    float scaleInUse = 1.0f;
    for (const auto [factor, taken] : scaleCases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << factor);
        EXPECT_EQ (scaling->setContentScaleFactor (factor), taken ? kResultTrue : kResultFalse);
        if (taken)
            scaleInUse = factor;

        EXPECT_TRUE (reportsSize (*view, editorSize, scaleInUse));
        EXPECT_TRUE (waitUntilShown (window, editorSize, scaleInUse));
    }
}
