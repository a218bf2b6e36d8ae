/*
 * Checks that the edit controller offers exactly two parameters, A4 and a bypass, and that A4
 * converts consistently between plain hertz, normalised values and text. The first test reads each
 * parameter's info and initial value. The A4Conversions fixture builds one plug-in instance per
 * test and makes every test stop early if the plug-in or its A4 parameter is missing.
 */
#include "VelkorinHost.h"


using namespace Steinberg;
using namespace Steinberg::Vst;

TEST (Controller, OffersTheA4ParameterAndTheFrameworksBypass)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    // Two parameters means A4 plus the bypass and nothing more; any added parameter fails this
    // count.
    EXPECT_EQ (plugin.controller()->getParameterCount(), 2);

    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());
    EXPECT_EQ (toUtf8 (a4->units), "");
    EXPECT_NEAR (a4->defaultNormalizedValue, normalisedA4 (defaultA4), 1e-6);
    EXPECT_NE (a4->flags & ParameterInfo::kCanAutomate, 0);
    EXPECT_EQ (a4->flags & (ParameterInfo::kIsBypass | ParameterInfo::kIsReadOnly), 0);
    EXPECT_NEAR (plugin.controller()->getParamNormalized (a4->id), normalisedA4 (defaultA4), 1e-6);

    const auto bypass = plugin.bypassParameter();
    ASSERT_TRUE (bypass.has_value());
    EXPECT_NE (bypass->id, a4->id);
    EXPECT_EQ (bypass->stepCount, 1);
    // The bypass starts off, at normalised 0.
    EXPECT_EQ (plugin.controller()->getParamNormalized (bypass->id), 0.0);
}

class A4Conversions : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.isReady());
        ASSERT_TRUE (a4.has_value());
    }

    VelkorinInstance plugin;
    // Declared after plugin, so member initialisation order constructs the instance before a4 and
    // controller read from it; moving these above plugin would read an unconstructed object.
    const std::optional<ParameterInfo> a4 = plugin.a4Parameter();
    IEditController* controller = plugin.controller();
};

TEST_F (A4Conversions, PlainAndNormalisedValuesRoundTrip)
{
    for (const double hertz : { 415.0, 466.0 })
    {
        SCOPED_TRACE (hertz);
        const auto normalised = controller->plainParamToNormalized (a4->id, hertz);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so plain-to-normalised and
        // back must invert each other almost exactly.
        EXPECT_DOUBLE_EQ (controller->normalizedParamToPlain (a4->id, normalised), hertz);
    }
}

// How the host shows A4 and reads what the user types: whole hertz.
TEST_F (A4Conversions, TextIsWholeHertz)
{
    for (const int hertz : { minA4, 432, defaultA4, 442, maxA4 })
    {
        SCOPED_TRACE (hertz);
        String128 text {};
        ASSERT_EQ (controller->getParamStringByValue (a4->id, normalisedA4 (hertz), text), kResultOk);
        EXPECT_EQ (toUtf8 (text), std::to_string (hertz));

        const auto typed = StringConvert::convert (std::to_string (hertz));
        // Starts at -1, outside 0..1, so a call that reports success without writing the value
        // fails the EXPECT_NEAR below.
        ParamValue normalised = -1.0;
        ASSERT_EQ (controller->getParamValueByString (a4->id, const_cast<TChar*> (toTChar (typed)), normalised), kResultOk);
        EXPECT_NEAR (normalised, normalisedA4 (hertz), 1e-6);
    }
}
