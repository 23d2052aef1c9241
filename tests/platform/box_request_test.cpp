// The request a box process reads: what the program encodes comes back
// whole, and anything else is refused.
#include <gtest/gtest.h>

#include <string>

#include "posix_box_request.h"

namespace {
using posix::BoxRequest;

TEST(BoxRequest, EveryRequestComesBackWhole) {
    // The last case puts newlines and header-like digits into the title and starts the text with a
    // NUL. The explicit length 8 keeps that NUL, which would otherwise end the literal at once. It
    // passes only if decoding goes by lengths, not by searching for separators.
    const BoxRequest cases[] = {
        {1, 0, false, "", ""},
        {4242, 0x2a00007, true, "prozel", "Brak pliku tekstury tekstura1.bmp"},
        {2147483647, ~0ul, false, "TProzel", "Zażółć gęślą jaźń\n\nwiersz 3\n"},
        {7, 1, true, "a\nb 12 34\n", std::string("\0 E 5 5\n", 8) + std::string(70000, 'x')},
    };
    for (const BoxRequest& c : cases) {
        BoxRequest out;
        ASSERT_TRUE(posix::DecodeBoxRequest(posix::EncodeBoxRequest(c), out)) << c.title;
        EXPECT_EQ(out.parent, c.parent);
        EXPECT_EQ(out.owner, c.owner);
        EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(out.title, c.title);
        EXPECT_EQ(out.text, c.text);
    }
}

TEST(BoxRequest, AnythingElseIsRefused) {
    // The lengths in the headers below count bytes: "tytuł" is 6, since ł takes two in UTF-8, and
    // "tekst" is 5. Each handwritten header departs from this form in one place, so its label
    // names the reason for refusal.
    const std::string good = posix::EncodeBoxRequest({12, 34, true, "tytuł", "tekst"});
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another version", "prozel-box 2 12 34 E 6 5\ntytułtekst"},
        {"another program", "prozel-boks 1 12 34 E 6 5\ntytułtekst"},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "!"},
        {"parent 0", "prozel-box 1 0 34 E 6 5\ntytułtekst"},
        {"negative parent", "prozel-box 1 -12 34 E 6 5\ntytułtekst"},
        {"parent beyond a pid", "prozel-box 1 99999999999 34 E 6 5\ntytułtekst"},
        {"no owner", "prozel-box 1 12  E 6 5\ntytułtekst"},
        {"no icon", "prozel-box 1 12 34 6 5\ntytułtekst"},
        {"another icon", "prozel-box 1 12 34 W 6 5\ntytułtekst"},
        {"title past the end", "prozel-box 1 12 34 E 99 5\ntytułtekst"},
        {"no header end", "prozel-box 1 12 34 E 6 5 tytułtekst"},
        {"a letter in a number", "prozel-box 1 12 3x E 6 5\ntytułtekst"},
    };
    for (const auto& c : cases) {
        BoxRequest out;
        // A marker set beforehand shows that a refused request leaves the caller's title as it
        // was.
        out.title = "nietknięty";
        EXPECT_FALSE(posix::DecodeBoxRequest(c.bytes, out)) << c.label;
        EXPECT_EQ(out.title, "nietknięty") << c.label;
    }
    // The unaltered request must still decode, or the cases cut from it or added to it would prove
    // nothing.
    BoxRequest out;
    EXPECT_TRUE(posix::DecodeBoxRequest(good, out));
}

}  // namespace
