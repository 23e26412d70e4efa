#pragma once

#include <string>
#include <string_view>

// Shown in the empty text box and as its tooltip; also marks a box with nothing of the user's.
inline constexpr std::u16string_view PromptText = u"Введите текст";
inline constexpr std::u16string_view RejectionText = u"Пожалуйста, введите свой текст!";

struct TEntryCheck {
    std::u16string boxText; // what the text box must show from now on
    bool accepted = false;  // whether a run may start, drawing boxText
};

/* Trims UTF-16 code units <= 32 at both ends (127 and the inside kept), falls back to
   PromptText when nothing is left, and refuses exactly when the result is PromptText. */
TEntryCheck CheckEntry(std::u16string_view boxText);
