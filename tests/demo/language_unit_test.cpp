// The language of the demo's command-line texts, from the locale variables
// in POSIX's order, else from the system.
#include <gtest/gtest.h>

#include "Komunikaty.h"

namespace {

struct Przypadek {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Jezyk jezyk;
};

TEST(Language, LocaleVariablesInPosixOrder) {
    const auto pl = Jezyk::Polski, en = Jezyk::Angielski;
    const Przypadek przypadki[] = {
        {nullptr, nullptr, nullptr, en},       {nullptr, nullptr, "C", en},
        {nullptr, nullptr, "POSIX", en},       {nullptr, nullptr, "C.UTF-8", en},
        {nullptr, nullptr, "en_GB.UTF-8", en}, {nullptr, nullptr, "pl_PL.UTF-8", pl},
        {nullptr, nullptr, "pl_PL", pl},       {nullptr, nullptr, "pl", pl},
        {nullptr, nullptr, "pl.UTF-8", pl},    {nullptr, nullptr, "pl_PL@euro", pl},
        {nullptr, nullptr, "plx", en},                                             // not Polish, only starting alike
        {nullptr, nullptr, "PL_pl", en},       {nullptr, "pl_PL.UTF-8", "C", pl},  // LC_MESSAGES before LANG
        {nullptr, "C", "pl_PL.UTF-8", en},     {"C", "pl_PL.UTF-8", "pl_PL.UTF-8", en},  // LC_ALL before both
        {"pl_PL.UTF-8", "C", "C", pl},         {"", "", "pl_PL.UTF-8", pl},              // empty counts as unset
        {"", "C", "pl_PL.UTF-8", en},
    };
    for (const Przypadek& c : przypadki) {
        EXPECT_EQ(JezykKomunikatow(c.lcAll, c.lcMessages, c.lang), c.jezyk)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// The system's language (Windows') only where no variable is set.
TEST(Language, TheSystemsLanguageOnlyWithoutVariables) {
    const auto pl = Jezyk::Polski, en = Jezyk::Angielski;
    EXPECT_EQ(JezykKomunikatow(nullptr, nullptr, nullptr, pl), pl);
    EXPECT_EQ(JezykKomunikatow("", "", "", pl), pl);
    EXPECT_EQ(JezykKomunikatow(nullptr, nullptr, "C", pl), en);
    EXPECT_EQ(JezykKomunikatow(nullptr, nullptr, nullptr, en), en);
}

}  // namespace
