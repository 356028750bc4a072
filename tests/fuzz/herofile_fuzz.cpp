// Any bytes as a hero file: a loaded window state, or a clear error.
#include "window/herofile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const herofile::Loaded loaded =
        herofile::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (loaded.sheet.has_value() == !loaded.error.isEmpty())
        std::abort(); // exactly one of the two
    if (loaded.sheet) {
        if (loaded.sheet->input.rows.size() > static_cast<std::size_t>(herofile::kMaxRows))
            std::abort();
        // What was loaded saves and loads as itself.
        const herofile::Loaded again = herofile::fromJson(herofile::toJson(*loaded.sheet));
        if (!again.sheet || !(*again.sheet == *loaded.sheet))
            std::abort();
    }
    return 0;
}
