/*
 * Checks text-to-integer conversion through one table and one separate test. Each row pairs a text
 * with the number it must give, or with nullopt when the conversion must throw a ConvertError
 * whose message quotes the text. The separate test covers a text with a NUL inside, which a row's
 * C string could not carry.
 */
#include "fight/convert.h"

#include <gtest/gtest.h>

#include <optional>

using fight::ConvertError;
using fight::StrToInt;

namespace {

struct Case {
    const char* text;
    std::optional<std::int32_t> value; // nullopt: must be rejected
};

void PrintTo(const Case& c, std::ostream* os) { *os << '\'' << c.text << '\''; }

class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, AcceptsWholeNumbersAndQuotesTheTextOtherwise)
{
    // A plain return value cannot signal rejection, so the second half needs the throw;
    // ADD_FAILURE catches a normal return.
    const Case& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    try {
        StrToInt(c.text);
        ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' ist kein gültiger Integerwert");
    }
}

// Hex takes up to eight digits as a 32-bit pattern, so $FFFFFFFF is -1, while nine digits fail
// even with leading zeros. Decimals may have more leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(
        Case{"0", 0}, Case{"42", 42}, Case{"+42", 42}, Case{"-42", -42}, Case{"   7", 7},
        Case{"007", 7}, Case{"2147483647", 2147483647}, Case{"-2147483647", -2147483647},
        Case{"-2147483648", INT32_MIN}, Case{"0000000000002147483647", 2147483647},
        Case{"$10", 16}, Case{"x1f", 31}, Case{"X1F", 31}, Case{"0x7fffffff", 2147483647},
        Case{"0XFF", 255}, Case{"$FFFFFFFF", -1}, Case{"0x80000000", INT32_MIN},
        Case{"$00000001", 1}, Case{"  $a", 10},
        // rejected
        Case{"", std::nullopt}, Case{" ", std::nullopt}, Case{"2147483648", std::nullopt},
        Case{"-2147483649", std::nullopt}, Case{"99999999999999999999", std::nullopt},
        Case{"$100000000", std::nullopt}, Case{"$000000001", std::nullopt},
        Case{"7 ", std::nullopt}, Case{"+", std::nullopt}, Case{"-", std::nullopt},
        Case{"- 5", std::nullopt}, Case{"+-5", std::nullopt}, Case{"-$10", std::nullopt},
        Case{"+0x10", std::nullopt}, Case{"$", std::nullopt}, Case{"0x", std::nullopt},
        Case{"x", std::nullopt}, Case{"$G", std::nullopt}, Case{"1.5", std::nullopt},
        Case{"12a", std::nullopt}, Case{"\t3", std::nullopt}, Case{"0b101", std::nullopt},
        Case{"drei", std::nullopt}, Case{"０", std::nullopt}));

// Found by fuzzing: the message quotes the whole text, also past a NUL.
TEST(Conversion, MessageQuotesTheWholeText)
{
    // The octal escape ends after three digits, leaving '1', NUL, '2'; without the length 3 the
    // string would stop at the NUL.
    const std::string text("1\0002", 3);
    try {
        StrToInt(text);
        ADD_FAILURE() << "converted";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'" + text + "' ist kein gültiger Integerwert");
    }
}

} // namespace
