/*
 * Drops leading blanks, chooses hex or decimal by the prefix and passes the rest to one of two
 * parsers. Both report failure as an empty optional, so StrToInt has a single throw, quoting the
 * text as typed, blanks included. Only the decimal parser knows signs: "-$5" fails there at the
 * '$'.
 */
#include "fight/convert.h"

#include <optional>

namespace fight {

ConvertError::ConvertError(std::string_view text)
    : message_("'" + std::string(text) + "' ist kein gültiger Integerwert")
{
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> parseHex(std::string_view digits)
{
    // Leading zeros count towards the eight digits, which just fill the 32 bits of v.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t v = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    // "$FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(v); // the pattern, two's complement
}

std::optional<std::int32_t> parseDecimal(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Also catches a sign standing alone.
    if (s.empty())
        return std::nullopt;
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        // Tested at each digit, so v cannot overflow 64 bits however long the text.
        if (v > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}

} // namespace

std::int32_t StrToInt(std::string_view text)
{
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);

    std::optional<std::int32_t> v;
    if (!s.empty() && s[0] == '$')
        v = parseHex(s.substr(1));
    else if (!s.empty() && (s[0] == 'x' || s[0] == 'X'))
        v = parseHex(s.substr(1));
    else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        v = parseHex(s.substr(2));
    else
        v = parseDecimal(s);

    if (!v)
        throw ConvertError(text);
    return *v;
}

} // namespace fight
