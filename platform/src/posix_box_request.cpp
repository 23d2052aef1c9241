// A request is one header line with the numbers and the two lengths, then
// the title and the text as they are: "prozel-box 1 PARENT OWNER E|I TITLE
// TEXT\n" followed by TITLE + TEXT bytes.
#include "posix_box_request.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace posix {
namespace {

constexpr std::string_view kMagic = "prozel-box 1 ";

// Reads one decimal number followed by `end` from the front of s.
template <class T>
bool Take(std::string_view& s, T& value, char end) {
    const char* first = s.data();
    const char* last = first + s.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first || ptr == last || *ptr != end) return false;
    s.remove_prefix(static_cast<std::size_t>(ptr - first) + 1);
    return true;
}

}  // namespace

std::string EncodeBoxRequest(const BoxRequest& r) {
    char header[128];
    std::snprintf(header, sizeof header, "%lld %lu %c %zu %zu\n", static_cast<long long>(r.parent), r.owner,
                  r.error ? 'E' : 'I', r.title.size(), r.text.size());
    std::string out(kMagic);
    out += header;
    out += r.title;
    out += r.text;
    return out;
}

bool DecodeBoxRequest(std::string_view s, BoxRequest& r) {
    if (s.substr(0, kMagic.size()) != kMagic) return false;
    s.remove_prefix(kMagic.size());
    long long parent = 0;
    std::size_t titleSize = 0, textSize = 0;
    BoxRequest out;
    if (!Take(s, parent, ' ') || parent <= 0 || !Take(s, out.owner, ' ')) return false;
    if (s.size() < 2 || (s[0] != 'E' && s[0] != 'I') || s[1] != ' ') return false;
    out.error = s[0] == 'E';
    s.remove_prefix(2);
    if (!Take(s, titleSize, ' ') || !Take(s, textSize, '\n')) return false;
    if (titleSize > s.size() || textSize != s.size() - titleSize) return false;
    out.parent = static_cast<pid_t>(parent);
    if (out.parent != parent) return false;
    out.title.assign(s.substr(0, titleSize));
    out.text.assign(s.substr(titleSize));
    r = std::move(out);
    return true;
}

}  // namespace posix
