// Any bytes as a field's text: a value, or the conversion error, nothing else.
#include "fight/convert.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::int32_t v = fight::StrToInt(text);
        // A value is only ever given for digits (and a sign, blanks or a hex prefix).
        if (text.find_first_of("0123456789abcdefABCDEF") == std::string_view::npos)
            std::abort();
        (void)v;
    } catch (const fight::ConvertError& e) {
        // The message quotes the whole text, whatever it holds.
        if (e.message() != "'" + std::string(text) + "' ist kein gültiger Integerwert")
            std::abort();
    }
    return 0;
}
