#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SysUtils.h"

namespace {
constexpr int kDigits = 15;

std::string DecimalSeparator() {
    const std::lconv* lc = std::localeconv();
    if (lc && lc->decimal_point && *lc->decimal_point) return lc->decimal_point;
    return ".";
}
}  // namespace

std::string FloatToStr(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // Round to 15 significant digits once; the layout is decided on the
    // rounded value, so 999999999999999.9 becomes 1E15.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", kDigits - 1, value);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9') digits += s[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const std::string sep = DecimalSeparator();
    std::string out = negative ? "-" : "";
    if (exponent >= kDigits || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out += sep + digits.substr(1);
        // Appended in two steps: "E" + to_string(...) trips GCC 12's
        // -Wrestrict on an inlined memcpy that cannot overlap.
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen) + sep + digits.substr(intLen);
        }
    } else {
        out += '0';
        out += sep;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string ExtractFileExt(const std::string& fileName) {
    // On Windows both separators end a folder's name; elsewhere a backslash
    // is a letter of the name.
#ifdef _WIN32
    const std::size_t slash = fileName.find_last_of("\\/");
#else
    const std::size_t slash = fileName.find_last_of('/');
#endif
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || dot < start) return "";
    return fileName.substr(dot);
}
