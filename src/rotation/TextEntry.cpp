#include "TextEntry.h"

namespace {

constexpr bool isTrimmed(char16_t c)
{
    return c <= u' ';
}

} // namespace

TEntryCheck CheckEntry(std::u16string_view boxText)
{
    std::size_t first = 0;
    std::size_t last = boxText.size();
    while (first < last && isTrimmed(boxText[first]))
        ++first;
    while (last > first && isTrimmed(boxText[last - 1]))
        --last;

    TEntryCheck result;
    result.boxText = first == last ? std::u16string(PromptText)
                                   : std::u16string(boxText.substr(first, last - first));
    result.accepted = result.boxText != PromptText;
    return result;
}
