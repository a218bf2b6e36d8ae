// The editor's view as a hostile host sizes and scales it: rects whose
// corners lie at the ends of the 32-bit range or that are billions of pixels
// across, and scale factors that are not numbers or far from any display's.
// The editor's size stays within its own limits, and a scale no display
// uses is refused.

#include "HostileInput.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <climits>
#include <cmath>
#include <limits>

// The scaling interface's identifier is defined by whoever uses it.
namespace Steinberg
{
    DEF_CLASS_IID (IPlugViewContentScaleSupport)
}

using namespace host_state;

namespace
{
    // The sizes are unscaled pixels, and expectWithinLimits multiplies them by the scale factor:
    // at 1.5 the width must lie between 780 and 2100.
    constexpr int32 minWidth = 520, minHeight = 340, maxWidth = 1400, maxHeight = 900;
    // The size the editor opens at; HostScaleFactor expects it multiplied by an accepted factor
    // within one pixel, e.g. 640 × 1.5 = 960.
    constexpr int32 defaultWidth = 640, defaultHeight = 400;

    struct EditorView
    {
        // owned adopts the reference createView returns, so the view is released with the
        // EditorView; if createView gives null, view stays empty, which each test checks before
        // use.
        explicit EditorView (VelkorinInstance& plugin) : view (owned (plugin.controller()->createView (ViewType::kEditor))) {}

        // If getSize fails, the expectation records it and a zeroed rect comes back, which then
        // also fails every limit check.
        ViewRect size() const
        {
            ViewRect rect {};
            EXPECT_EQ (view->getSize (&rect), kResultTrue);
            return rect;
        }

        IPtr<IPlugView> view;
    };

    // floor on the lower limits and ceil on the upper ones leave room for scaled limits that are
    // not whole, e.g. minWidth 520 × 1.5 = 780 exactly, but 520 × 1.33 rounds down. The first two
    // checks reject an inverted rect whatever its width arithmetic gives.
    void expectWithinLimits (const ViewRect& rect, float scale = 1.0f)
    {
        EXPECT_GE (rect.right, rect.left);
        EXPECT_GE (rect.bottom, rect.top);
        EXPECT_GE (rect.getWidth(), (int32) std::floor (minWidth * scale));
        EXPECT_LE (rect.getWidth(), (int32) std::ceil (maxWidth * scale));
        EXPECT_GE (rect.getHeight(), (int32) std::floor (minHeight * scale));
        EXPECT_LE (rect.getHeight(), (int32) std::ceil (maxHeight * scale));
    }

    struct RectCase
    {
        const char* name;
        ViewRect rect;
    };

    void PrintTo (const RectCase& rectCase, std::ostream* out) { *out << rectCase.name; }
}

class HostRect : public testing::TestWithParam<RectCase> {};

TEST_P (HostRect, LeavesTheEditorWithinItsLimits)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    EditorView editor (plugin);
    ASSERT_TRUE (editor.view);

    // checkSizeConstraint may rewrite the rect in place, so onSize gets a separate copy of the
    // original request, and both the adjusted rect and the size the view then reports must be
    // within limits.
    auto checked = GetParam().rect;
    EXPECT_EQ (editor.view->checkSizeConstraint (&checked), kResultTrue);
    expectWithinLimits (checked);

    auto requested = GetParam().rect;
    EXPECT_EQ (editor.view->onSize (&requested), kResultTrue);
    expectWithinLimits (editor.size());
}

// ThreeBillionPixelsWide spans 1500000000 − (−1500000000) = 3000000000, more than INT_MAX
// (2147483647), so its width cannot be held in 32 bits; RightOfItsLeft is inverted on both axes.
INSTANTIATE_TEST_SUITE_P (HostileInput, HostRect, testing::Values (
    RectCase { "LargestCorner", { 100, 100, INT_MAX, INT_MAX } },
    RectCase { "OriginAtTheLargestCorner", { INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX } },
    RectCase { "OriginAtTheSmallestCorner", { INT_MIN, INT_MIN, INT_MIN + 700, INT_MIN + 500 } },
    RectCase { "ThreeBillionPixelsWide", { -1500000000, 0, 1500000000, 600 } },
    RectCase { "RightOfItsLeft", { 500, 500, 0, 0 } },
    RectCase { "TooSmall", { 0, 0, 100, 100 } },
    RectCase { "TooLarge", { 0, 0, 3000, 2000 } }),
    [] (const auto& test) { return std::string (test.param.name); });

// 1000 × 700 lies inside 520..1400 × 340..900, so it must be kept exactly, not just clamped
// somewhere inside.
TEST (HostileInput, ASizeWithinTheLimitsIsTaken)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    EditorView editor (plugin);
    ASSERT_TRUE (editor.view);

    ViewRect requested { 0, 0, 1000, 700 };
    EXPECT_EQ (editor.view->onSize (&requested), kResultTrue);
    EXPECT_EQ (editor.size().getWidth(), 1000);
    EXPECT_EQ (editor.size().getHeight(), 700);
}

//==============================================================================
struct ScaleCase
{
    const char* name;
    float factor;
    bool accepted;
};

void PrintTo (const ScaleCase& scale, std::ostream* out) { *out << scale.name; }

class HostScaleFactor : public testing::TestWithParam<ScaleCase> {};

// A refused factor must leave the editor at scale 1, and either way the later huge request is
// clamped to the limits scaled by the factor in force.
TEST_P (HostScaleFactor, IsTakenOnlyWhenADisplayCouldUseIt)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    EditorView editor (plugin);
    ASSERT_TRUE (editor.view);
    FUnknownPtr<IPlugViewContentScaleSupport> scaling (editor.view);
    ASSERT_TRUE (scaling);

    // Only finite, positive factors in the range the cases accept (1 to 4 here) may succeed; NaN,
    // infinities, zero, negatives and the 1e9 and 1e-9 extremes must return kResultFalse.
    EXPECT_EQ (scaling->setContentScaleFactor (GetParam().factor), GetParam().accepted ? kResultTrue : kResultFalse);

    const auto scale = GetParam().accepted ? GetParam().factor : 1.0f;
    const auto size = editor.size();
    EXPECT_NEAR (size.getWidth(), defaultWidth * scale, 1.0);
    EXPECT_NEAR (size.getHeight(), defaultHeight * scale, 1.0);

    // At an accepted factor of 4 the width this clamps to may reach ceil(1400 × 4) = 5600 and no
    // more.
    ViewRect huge { 0, 0, INT_MAX, INT_MAX };
    EXPECT_EQ (editor.view->onSize (&huge), kResultTrue);
    expectWithinLimits (editor.size(), scale);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, HostScaleFactor, testing::Values (
    ScaleCase { "NotANumber", std::numeric_limits<float>::quiet_NaN(), false },
    ScaleCase { "PlusInfinity", std::numeric_limits<float>::infinity(), false },
    ScaleCase { "MinusInfinity", -std::numeric_limits<float>::infinity(), false },
    ScaleCase { "AThousandMillion", 1.0e9f, false },
    ScaleCase { "AThousandMillionth", 1.0e-9f, false },
    ScaleCase { "Zero", 0.0f, false },
    ScaleCase { "MinusOne", -1.0f, false },
    ScaleCase { "One", 1.0f, true },
    ScaleCase { "OneAndAHalf", 1.5f, true },
    ScaleCase { "Four", 4.0f, true }),
    [] (const auto& test) { return std::string (test.param.name); });
