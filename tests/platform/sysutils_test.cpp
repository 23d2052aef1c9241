// Number formatting for captions and file-name extensions.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "SysUtils.h"

namespace {

struct Case {
    long double value;
    const char* text;
};

class FloatToStrTest : public testing::TestWithParam<Case> {};

TEST_P(FloatToStrTest, Formats) {
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text) << static_cast<double>(GetParam().value);
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, FloatToStrTest,
    testing::Values(
        // Whole values have no separator.
        Case{0.0L, "0"}, Case{-0.0L, "0"}, Case{1.0L, "1"}, Case{100.0L, "100"}, Case{-5.0L, "-5"}, Case{10.0f, "10"},
        // A float shows its rounding once widened: 15 digits, not 12.1.
        Case{12.1f, "12.1000003814697"}, Case{9.97f, "9.97000026702881"}, Case{-12.1f, "-12.1000003814697"},
        Case{0.7f, "0.699999988079071"},
        // No trailing zeros.
        Case{0.5L, "0.5"}, Case{-0.25L, "-0.25"}, Case{1.5L, "1.5"}, Case{2.50L, "2.5"},
        // Scientific form: an E, a sign only when negative, no leading zeros.
        Case{1E20L, "1E20"}, Case{-1.5E-7L, "-1.5E-7"}, Case{2.5E-300L, "2.5E-300"}, Case{1E100L, "1E100"},
        // 1E-5 itself is still fixed; anything smaller is scientific.
        Case{1E-5L, "0.00001"}, Case{1E-5, "0.00001"}, Case{-1E-5L, "-0.00001"}, Case{9.9999E-6L, "9.9999E-6"},
        Case{1.5E-5L, "0.000015"}, Case{0.000123L, "0.000123"},
        // Rounded to 1E-5 at 15 digits, so fixed.
        Case{9.9999999999999999E-6L, "0.00001"},
        // 15 integer digits are fixed, 16 are scientific, and the layout
        // follows the value rounded to 15 digits.
        Case{999999999999999.0L, "999999999999999"}, Case{123456789012345.0L, "123456789012345"}, Case{1E15L, "1E15"},
        Case{-1E15L, "-1E15"}, Case{999999999999999.9L, "1E15"}, Case{1234567890123456.0L, "1.23456789012346E15"},
        Case{0.1234567890123456L, "0.123456789012346"}, Case{1.00000000000000049L, "1"},
        // Special values.
        Case{kInf, "INF"}, Case{-kInf, "-INF"}, Case{std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        Case{-std::numeric_limits<long double>::quiet_NaN(), "NAN"}));

// The program runs in the desktop's locale; a Polish one writes a comma.
TEST(FloatToStrLocale, PolishCommaSeparator) {
    if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8")) GTEST_SKIP() << "locale pl_PL.UTF-8 is not generated";
    const std::string half = FloatToStr(0.5L);
    const std::string small = FloatToStr(-1.5E-7L);
    const std::string flt = FloatToStr(12.1f);
    const std::string whole = FloatToStr(1234.0L);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(half, "0,5");
    EXPECT_EQ(small, "-1,5E-7");
    EXPECT_EQ(flt, "12,1000003814697");
    EXPECT_EQ(whole, "1234");  // no thousands separator either
    EXPECT_EQ(FloatToStr(0.5L), "0.5");
}

TEST(ExtractFileExt, Table) {
    const struct {
        const char* name;
        const char* ext;
    } cases[] = {
        {"tekstura1.bmp", ".bmp"}, {"obraz.JPG", ".JPG"},          {"a.tar.gz", ".gz"}, {"bez", ""},
        {"katalog.d/plik", ""},    {"/x/y.z/obraz.jpeg", ".jpeg"}, {"plik.", "."},      {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
}

// A backslash separates folders only on Windows.
TEST(ExtractFileExt, BackslashIsASeparatorOnlyOnWindows) {
#ifdef _WIN32
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    const struct {
        const char* name;
        const char* onWindows;
        const char* elsewhere;
    } cases[] = {
        {"katalog.d\\plik", "", ".d\\plik"},
        {"C:\\dane.x\\obraz.jpg", ".jpg", ".jpg"},
        {"a.b\\c/d", "", ""},
        {"a/b.c\\d", "", ".c\\d"},
        {"a\\b/c.bmp", ".bmp", ".bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractFileExt(c.name), windows ? c.onWindows : c.elsewhere) << c.name;
}

}  // namespace
