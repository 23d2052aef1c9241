// What the Windows entry does before WinMain: the arguments in UTF-8 and the
// user's number conventions.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "win32_internal.h"
#include "win32_startup.h"

namespace {

TEST(Win32Startup, ArgumentsAfterTheProgramsNameInUtf8) {
    const struct {
        const wchar_t* line;
        const char* arguments;
    } cases[] = {
        {L"prozel-demo.exe żółw", "żółw"},
        {L"\"C:\\Program Files\\Prozel\\prozel-demo.exe\" \"Moje obrazy\" -x", "\"Moje obrazy\" -x"},
        {L"\"C:\\Zdjęcia ść\\p.exe\"   \t ź", "ź"},
        {L"\"p q.exe\"x y", "x y"},  // the name ends at its closing quote
        {L"p.exe", ""},
        {L"p.exe   ", ""},
        {L"", ""},
        {L"\"bez końca", ""},
        {nullptr, ""},
        // Outside the Basic Multilingual Plane: a surrogate pair, one letter.
        {L"p.exe \U0001F422", "\xF0\x9F\x90\xA2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::ArgumentsOf(c.line), c.arguments) << win32::Narrow(c.line ? c.line : L"(null)");
}

// The name the fallback takes gives the user's own decimal separator, in
// whatever locale the test runs.
TEST(Win32Startup, TheUserLocalesNameGivesItsDecimalSeparator) {
    const std::string name = win32::UserLocaleName();
    ASSERT_FALSE(name.empty());
    wchar_t sep[8];
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8), 0);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, name.c_str())) << name;
    const std::string got = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(got, win32::Narrow(sep)) << name;
}

}  // namespace
