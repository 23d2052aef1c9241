// The platform's error lines: one function, one prefix. Apart from rules.h
// so that sources with the X headers can use it.
#pragma once

namespace platform {
// One line on standard error, "prozel: " and the text, printf-style.
[[gnu::format(printf, 1, 2)]] void ErrorLine(const char* format, ...);
}  // namespace platform
