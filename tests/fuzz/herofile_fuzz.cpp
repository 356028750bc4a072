// Any bytes as a hero file: a loaded sheet, or a clear error.
#include "sheet/sheet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const sheet::Loaded loaded = sheet::fromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (loaded.sheet.has_value() == !loaded.error.empty())
        std::abort(); // exactly one of the two
    if (loaded.sheet) {
        if (loaded.sheet->input.rows.size() > static_cast<std::size_t>(sheet::kMaxRows))
            std::abort();
        // What was loaded saves and loads as itself, byte for byte.
        const std::string json = sheet::toJson(*loaded.sheet);
        const sheet::Loaded again = sheet::fromJson(json);
        if (!again.sheet || !(*again.sheet == *loaded.sheet) || sheet::toJson(*again.sheet) != json)
            std::abort();
    }
    return 0;
}
