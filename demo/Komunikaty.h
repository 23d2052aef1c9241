// The language of the command line's own texts (--help, --version and its
// errors): Polish under a Polish locale, English otherwise. The program's
// window, boxes and key help stay Polish whatever the locale.
#pragma once

#include <cstdlib>
#include <string_view>

enum class Jezyk { Angielski, Polski };

// The locale that names the messages' language, as POSIX orders the
// variables: LC_ALL, then LC_MESSAGES, then LANG; an empty one counts as
// unset. Polish is "pl" alone or followed by a territory, codeset or
// modifier ("pl_PL.UTF-8", "pl@euro"); anything else, "C" and "POSIX"
// included, is English. With none of them set the answer is `bezZmiennych`:
// on Windows, where nobody sets them, the user's display language.
inline Jezyk JezykKomunikatow(const char* lcAll, const char* lcMessages, const char* lang,
                              Jezyk bezZmiennych = Jezyk::Angielski) {
    for (const char* v : {lcAll, lcMessages, lang}) {
        if (!v || !*v) continue;
        const std::string_view s(v);
        const bool polski = s.substr(0, 2) == "pl" && (s.size() == 2 || s[2] == '_' || s[2] == '.' || s[2] == '@');
        return polski ? Jezyk::Polski : Jezyk::Angielski;
    }
    return bezZmiennych;
}

// `bezZmiennych` as the system gives it.
inline Jezyk JezykKomunikatow(Jezyk bezZmiennych) {
    return JezykKomunikatow(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"), bezZmiennych);
}
