#pragma once
// Turning typed field text into a 32-bit whole number.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace fight {

class ConvertError : public std::exception {
public:
    explicit ConvertError(std::string_view text);
    const char* what() const noexcept override { return message_.c_str(); }
    // The whole message, also where the text holds a NUL character.
    const std::string& message() const { return message_; }
    // As a sentence: a rule's message has its full stop, a conversion's gets one.
    std::string sentence() const { return message_.ends_with('.') ? message_ : message_ + '.'; }

protected:
    struct Whole {};
    ConvertError(std::string message, Whole)
        : message_(std::move(message))
    {
    }

private:
    std::string message_;
};

// Accepts leading blanks, then an optional sign and decimal digits within the
// 32-bit range; or, unsigned, "$", "x" or "0x" and one to eight hex digits read
// as a 32-bit pattern. Anything else throws ConvertError quoting the text.
std::int32_t StrToInt(std::string_view text);

} // namespace fight
