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

// Sizes and scales a hostile host hands the attached view: the editor goes
// on painting, at a size within its own limits, and refuses a scale that no
// display uses. A window of 2^31 pixels used to crash the painting.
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
    testhost::PlugViewWindow window (*view, 40, 30);
    ASSERT_TRUE (window.isAttached());
    window.runFor (200);

    const ViewRect hostileRects[] = { { 100, 100, INT_MAX, INT_MAX },
                                      { INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX },
                                      { -1500000000, 0, 1500000000, 600 },
                                      { 500, 500, 0, 0 } };
    for (auto rect : hostileRects)
    {
        EXPECT_EQ (view->onSize (&rect), kResultTrue);
        window.runFor (100);

        ViewRect size;
        ASSERT_EQ (view->getSize (&size), kResultOk);
        EXPECT_TRUE (size.getWidth() >= 520 && size.getWidth() <= 1400) << size.getWidth();
        EXPECT_TRUE (size.getHeight() >= 340 && size.getHeight() <= 900) << size.getHeight();
    }

    FUnknownPtr<IPlugViewContentScaleSupport> scaling (view);
    ASSERT_TRUE (scaling);
    for (const auto factor : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e9f, 1.0e-9f })
    {
        EXPECT_EQ (scaling->setContentScaleFactor (factor), kResultFalse) << factor;
        window.runFor (100);
    }
}
