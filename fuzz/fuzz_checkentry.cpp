// CheckEntry over arbitrary UTF-16: the result is trimmed, falls back to the prompt, is refused
// exactly when it is the prompt, and keeps the inside of the text as it was.
#include "TextEntry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Code units 0..32, the ones trimmed at the ends.
const std::u16string &trimmedUnits()
{
    static const std::u16string units = [] {
        std::u16string s;
        for (char16_t c = 0; c <= 32; ++c)
            s.push_back(c);
        return s;
    }();
    return units;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string input(size / 2, u'\0');
    std::memcpy(input.data(), data, input.size() * 2);

    const TEntryCheck check = CheckEntry(input);
    const std::u16string &box = check.boxText;

    require(!box.empty());
    require(box.front() > 32 && box.back() > 32);

    const std::size_t first = input.find_first_not_of(trimmedUnits());
    if (first == std::u16string::npos) {
        require(box == PromptText);
    } else {
        const std::size_t last = input.find_last_not_of(trimmedUnits());
        require(box == input.substr(first, last - first + 1));
    }
    require(check.accepted == (box != PromptText));
    // Checking what it returned changes nothing: the rules are idempotent.
    const TEntryCheck again = CheckEntry(box);
    require(again.boxText == box && again.accepted == check.accepted);
    return 0;
}
