// Any bytes as a hero file: a loaded sheet, or a clear error.
#include "sheet/adventuresheet.h"
#include "sheet/sheet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const sheet::Loaded loaded = sheet::fromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (loaded.sheet.has_value() == !loaded.error.empty())
        std::abort(); // exactly one of the two
    if (loaded.sheet) {
        const sheet::Adventure& a = loaded.sheet->adventure;
        if (loaded.sheet->input.rows.size() > static_cast<std::size_t>(sheet::kMaxRows) || a.way.size() > sheet::kMaxVisits
            || a.journal.size() > sheet::kMaxJournal || a.stores.items.size() > sheet::kMaxItems)
            std::abort();
        // A loaded adventure takes the sheet's actions and gives them back.
        sheet::AdventureSheet kept;
        kept.load(a);
        const sheet::HeroValues hero{loaded.sheet->input.heroSkill, loaded.sheet->input.heroStamina,
                                     loaded.sheet->input.luck};
        kept.eat(hero);
        kept.restore(sheet::Value::Luck, hero, true);
        if (!a.way.empty())
            kept.returnTo(0, hero);
        kept.goTo("1", hero);
        while (kept.undo().done) {
        }
        if (!(kept.adventure() == a))
            std::abort();
        // What was loaded saves and loads as itself, byte for byte.
        const std::string json = sheet::toJson(*loaded.sheet);
        const sheet::Loaded again = sheet::fromJson(json);
        if (!again.sheet || !(*again.sheet == *loaded.sheet) || sheet::toJson(*again.sheet) != json)
            std::abort();
    }
    return 0;
}
