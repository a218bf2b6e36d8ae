// Text the framework may be handed from a stored state, as this plug-in
// builds the framework: bytes that are no UTF-8, and numbers that are not
// finite. Stepping through such text stays within it, and turning such a
// number into text is defined.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    struct BrokenUtf8Case
    {
        const char* name;
        std::string bytes;
    };

    void PrintTo (const BrokenUtf8Case& broken, std::ostream* out) { *out << broken.name; }

    class BrokenUtf8 : public testing::TestWithParam<BrokenUtf8Case> {};
}

TEST_P (BrokenUtf8, IsSteppedThroughNoFurtherThanItsEnd)
{
    const auto& bytes = GetParam().bytes;
    const auto text = juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    const auto* start = text.toRawUTF8();
    const auto* end = start + std::strlen (start);

    // Every step lands within the text, and the last one on its end.
    auto p = text.getCharPointer();
    for (int steps = 0; ! p.isEmpty(); ++steps)
    {
        ASSERT_LE (steps, (int) bytes.size());
        ++p;
        ASSERT_LE (p.getAddress(), end);
    }
    EXPECT_EQ (p.getAddress(), end);

    // What the framework does with such text, a stored flag read as a bool
    // among it, reads nothing beyond it (the sanitizer would say).
    EXPECT_LE (text.trim().getNumBytesAsUTF8(), bytes.size());
    EXPECT_FALSE ((bool) juce::var (text));
}

INSTANTIATE_TEST_SUITE_P (Framework, BrokenUtf8, testing::Values (
    // Lead bytes that decode as white space and promise three more bytes.
    BrokenUtf8Case { "LeadBytesReadAsWhiteSpace", "\xfd\x2c\xff\x26\xfb" },
    BrokenUtf8Case { "LeadByteAtTheEnd", "a\xf0" },
    BrokenUtf8Case { "LeadByteBeforeAscii", "\xe2z" },
    BrokenUtf8Case { "ContinuationWithoutLead", "\x80\x80" }),
    [] (const auto& test) { return std::string (test.param.name); });

// NaN used to go on to a cast to int whose result was then thrown away: on
// x86-64 the text came out "nan" all the same, so no text this test reads
// tells the cast from its absence. What catches the cast, should it come
// back, is UndefinedBehaviorSanitizer in the sanitized build, whose unit run
// stops at its first report. Infinities never reached the cast; for them the
// text is all there is to check.
TEST (Framework, NumbersThatAreNotFiniteBecomeTextWithoutACastToInt)
{
    for (const auto value : { std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (value);
        const auto text = juce::var (value).toString();
        EXPECT_TRUE (text.containsIgnoreCase (std::isnan (value) ? "nan" : "inf")) << text;

        // Comparing it with a text, as a value tree does when a property is
        // given twice with values of different types, goes through that text.
        EXPECT_FALSE (juce::var (value) == juce::var ("1"));
    }
}

TEST (Framework, AnExponentOfAnyLengthReadsAsZeroOrInfinity)
{
    const auto manyDigits = juce::String::repeatedString ("3033", 10);

    EXPECT_EQ (juce::String ("1e" + manyDigits).getDoubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ (juce::String ("-1e" + manyDigits).getDoubleValue(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (juce::String ("1e-" + manyDigits).getDoubleValue(), 0.0);
    EXPECT_EQ (juce::String ("2.5e2").getDoubleValue(), 250.0);
}
