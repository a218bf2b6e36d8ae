// The framework's XML parser, as this plug-in builds it, refuses documents
// nested deeper than it can recurse safely: the settings file and the saved
// state both go through it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
    juce::String nestedDocument (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + "text" + juce::String::repeatedString ("</a>", depth);
    }

    struct NestingCase
    {
        int depth;
        bool parses;
    };

    class XmlNesting : public testing::TestWithParam<NestingCase> {};
}

TEST_P (XmlNesting, ParsesOnlyWithinTheDepthLimit)
{
    const auto parsed = juce::parseXML (nestedDocument (GetParam().depth));
    EXPECT_EQ (parsed != nullptr, GetParam().parses);
}

INSTANTIATE_TEST_SUITE_P (Framework, XmlNesting, testing::Values (
    NestingCase { 1, true },
    NestingCase { 256, true },
    NestingCase { 257, false },
    NestingCase { 100000, false }),
    [] (const auto& test) { return "Depth" + std::to_string (test.param.depth); });
