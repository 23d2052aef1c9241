// What the platform writes to standard error: its own error lines, and the
// boxes that cannot be shown. Apart from rules.h so that sources with the X
// headers can use it.
#pragma once

#include <string>

namespace platform {
// One line on standard error, "prozel: " and the text, printf-style.
[[gnu::format(printf, 1, 2)]] void ErrorLine(const char* format, ...);

// A box that is not shown, as "title: text".
void BoxToStandardError(const std::string& title, const std::string& text);
}  // namespace platform
