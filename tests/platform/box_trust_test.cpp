// Which helper files the library runs: only one that no other user could
// have put in its place, followed through links as the kernel follows them.
// Each layout is made in a fresh folder; layouts with files of other owners
// need root to make them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "posix_box_trust.h"

namespace {
namespace fs = std::filesystem;
using posix::HelperCheck;

// As root the tests make files of any owner: "the user" is then someone
// other than root, and so is "another user".
const bool kRoot = geteuid() == 0;
const uid_t kUser = kRoot ? 4242 : geteuid();
constexpr uid_t kOther = 4243;

void Own(const fs::path& p, uid_t uid) { ASSERT_EQ(lchown(p.c_str(), uid, static_cast<gid_t>(-1)), 0) << p; }
void Mode(const fs::path& p, mode_t mode) { ASSERT_EQ(chmod(p.c_str(), mode), 0) << p; }

// A runnable helper at `p`, its folders made as `mkdir` makes them.
void Helper(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\nexit 0\n";
    Mode(p, 0755);
}

struct Layout {
    const char* label;
    bool needsRoot;
    // Makes the layout in `at` and gives the path the library would try.
    std::function<fs::path(const fs::path& at)> make;
    HelperCheck::Outcome outcome;
    // Untrusted: the end of the reason, after the named file or folder.
    std::string why = {};
    // The file, link or folder the reason names, below `at`.
    std::string blamed = {};
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.label; }

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

const fs::path kHelper = "lib/prozel/prozel-box";

const Layout kLayouts[] = {
    {"root's folders and file, as a package installs them", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         return at / kHelper;
     },
     HelperCheck::Trusted},
    {"the user's own file and folders", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         for (const fs::path& p : {at / "lib", at / "lib/prozel", at / kHelper}) Own(p, kUser);
         return at / kHelper;
     },
     HelperCheck::Trusted},
    {"a world-writable folder above it", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / "lib", 0777);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is writable by others", "lib"},
    {"a group-writable folder above it", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / "lib/prozel", 0775);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is writable by its group", "lib/prozel"},
    {"a group-writable file", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / kHelper, 0775);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is writable by its group", kHelper},
    {"a world-writable file", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / kHelper, 0757);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is writable by others", kHelper},
    {"a file of another user", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Own(at / kHelper, kOther);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is owned by user 4243", kHelper},
    {"a folder of another user, closed to all others", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Own(at / "lib", kOther);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is owned by user 4243", "lib"},
    {"a sticky world-writable folder of root's, as /tmp", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / "lib", 01777);
         return at / kHelper;
     },
     HelperCheck::Trusted},
    {"a sticky world-writable folder of the user's", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Own(at / "lib", kUser);
         Mode(at / "lib", 01777);
         return at / kHelper;
     },
     HelperCheck::Trusted},
    {"a sticky world-writable folder of another user's", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Own(at / "lib", kOther);
         Mode(at / "lib", 01777);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is owned by user 4243", "lib"},
    {"planted by another user in a sticky folder", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / "lib", 01777);
         Own(at / "lib/prozel", kOther);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is owned by user 4243", "lib/prozel"},
    {"a link to it from a trusted folder", false,
     [](const fs::path& at) {
         Helper(at / "real" / kHelper);
         fs::create_directories(at / "bin");
         fs::create_symlink("../real/lib", at / "bin/lib");
         return at / "bin" / kHelper;
     },
     HelperCheck::Trusted},
    {"a link in a world-writable folder", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         fs::create_directories(at / "scratch");
         Mode(at / "scratch", 0777);
         fs::create_symlink(at / kHelper, at / "scratch/prozel-box");
         return at / "scratch/prozel-box";
     },
     HelperCheck::Untrusted, " is writable by others", "scratch"},
    {"a link of another user's", true,
     [](const fs::path& at) {
         Helper(at / kHelper);
         fs::create_symlink(at / kHelper, at / "prozel-box");
         Own(at / "prozel-box", kOther);
         return at / "prozel-box";
     },
     HelperCheck::Untrusted, " is owned by user 4243", "prozel-box"},
    {"a trusted link to a world-writable folder", false,
     [](const fs::path& at) {
         Helper(at / "scratch/prozel-box");
         Mode(at / "scratch", 0777);
         fs::create_symlink("scratch/prozel-box", at / "prozel-box");
         return at / "prozel-box";
     },
     HelperCheck::Untrusted, " is writable by others", "scratch"},
    // bin/.. is where the link leads, not `at`: the name is the kernel's.
    {"a program folder linked into a world-writable folder", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Helper(at / "scratch" / kHelper);
         fs::create_directories(at / "scratch/bin");
         Mode(at / "scratch", 0777);
         fs::create_symlink(at / "scratch/bin", at / "bin");
         return at / "bin/.." / kHelper;
     },
     HelperCheck::Untrusted, " is writable by others", "scratch"},
    {"a program folder's .. in a trusted tree", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         fs::create_directories(at / "bin");
         return at / "bin/.." / kHelper;
     },
     HelperCheck::Trusted},
    {"no such file", false, [](const fs::path& at) { return at / kHelper; }, HelperCheck::Missing},
    {"a file where a folder should be", false,
     [](const fs::path& at) {
         Helper(at / "lib");
         return at / kHelper;
     },
     HelperCheck::Missing},
    {"a file that cannot be run", false,
     [](const fs::path& at) {
         Helper(at / kHelper);
         Mode(at / kHelper, 0644);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is not executable", kHelper},
    {"a folder in its place", false,
     [](const fs::path& at) {
         fs::create_directories(at / kHelper);
         return at / kHelper;
     },
     HelperCheck::Untrusted, " is not a regular file", kHelper},
};

class BoxTrust : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        if (GetParam().needsRoot && !kRoot) GTEST_SKIP() << "only root can give files to other users";
        char name[] = "/tmp/prozel-trust-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        at = fs::canonical(name);
        Mode(at, 0755);
        // /tmp is root's and sticky, as everywhere: trusted, as every row
        // below needs.
        const HelperCheck base = posix::CheckHelper((at / "probe").string(), kUser);
        ASSERT_EQ(base.outcome, HelperCheck::Missing) << at << ": " << base.why;
    }
    void TearDown() override {
        std::error_code ec;
        if (!at.empty()) fs::remove_all(at, ec);
    }
    fs::path at;
};

TEST_P(BoxTrust, RunsOnlyWhatNoOtherUserCouldHavePlaced) {
    const Layout& l = GetParam();
    const fs::path candidate = l.make(at);
    const HelperCheck got = posix::CheckHelper(candidate.string(), kUser);
    EXPECT_EQ(got.outcome, l.outcome) << got.why;
    if (l.outcome == HelperCheck::Trusted) {
        EXPECT_EQ(got.path, fs::canonical(candidate).string());
    } else if (l.outcome == HelperCheck::Untrusted) {
        EXPECT_TRUE(EndsWith(got.why, (at / l.blamed).string() + l.why)) << got.why;
        EXPECT_TRUE(got.path.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoxTrust, testing::ValuesIn(kLayouts), [](const testing::TestParamInfo<Layout>& i) {
    std::string n;
    for (const char* c = i.param.label; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
});

TEST(BoxTrustPaths, ARelativeNameIsNeverRun) {
    for (const char* p : {"", "prozel-box", "lib/prozel/prozel-box", "./prozel-box"}) {
        const HelperCheck got = posix::CheckHelper(p, geteuid());
        EXPECT_EQ(got.outcome, HelperCheck::Untrusted) << p;
        EXPECT_TRUE(got.path.empty()) << p;
    }
}

}  // namespace
