#pragma once
// Turning typed field text into a 32-bit whole number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fight {

class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string_view text);
};

// Accepts leading blanks, then an optional sign and decimal digits within the
// 32-bit range; or, unsigned, "$", "x" or "0x" and one to eight hex digits read
// as a 32-bit pattern. Anything else throws ConvertError quoting the text.
std::int32_t StrToInt(std::string_view text);

} // namespace fight
