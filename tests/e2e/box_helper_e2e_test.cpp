// The demo where another user may have planted a box helper for it: a copy
// of the program one folder below a folder others can write to, as an
// unpacked archive in /tmp is. Its first box goes to standard error with
// one line on the helper it left alone, and the planted file never runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "xharness.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kWait = 30s;
constexpr uid_t kNobody = 65534;

struct Plant {
    const char* label;
    mode_t topMode;      // the folder the program's folder is in
    bool plantedFolder;  // lib/ below it made by another user (else lib/ is ours)
    const char* blamed;  // below the top: what the skipped line names
    const char* fault;
};

TEST(BoxHelperPlant, APlantedHelperIsNeverRun) {
    if (!xh::HaveDisplay()) GTEST_SKIP() << xh::kNoDisplayMessage;
    const bool root = geteuid() == 0;
    const Plant plants[] = {
        {"a world-writable folder", 0777, false, "", " is writable by others"},
        {"a sticky folder, as /tmp, where another user made lib/", 01777, true, "/lib", " is owned by user 65534"},
    };
    for (const Plant& c : plants) {
        SCOPED_TRACE(c.label);
        if (c.plantedFolder && !root) {
            std::printf("not tried (only root can make a folder of another user): %s\n", c.label);
            continue;
        }
        const fs::path top = fs::temp_directory_path() / ("prozel-plant-" + std::to_string(getpid()));
        fs::remove_all(top);
        fs::create_directories(top / "app");
        fs::create_directories(top / "cwd");
        fs::copy_file(PROZEL_DEMO, top / "app/prozel-demo");
        const fs::path marker = top / "cwd/planted-helper-ran";
        const fs::path planted = top / "lib/prozel/prozel-box";
        fs::create_directories(planted.parent_path());
        std::ofstream(planted) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
        ASSERT_EQ(chmod(planted.c_str(), 0755), 0);
        if (root) {
            for (const fs::path& p : {top / "lib", top / "lib/prozel", planted}) {
                ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
            }
            if (!c.plantedFolder) {
                ASSERT_EQ(chown((top / "lib").c_str(), 0, 0), 0);
            }
        }
        ASSERT_EQ(chmod(top.c_str(), c.topMode), 0);
        // The program folder's .. is the top: the candidate is named so.
        const std::string candidate = (top / "app/../lib/prozel/prozel-box").string();
        const std::string skipped = "prozel: the box helper " + candidate + " is not used: " + top.string() + c.blamed +
                                    c.fault + "\n";

        // No texture in its folder or beside it: three boxes to show.
        xh::Process p = xh::Spawn((top / "app/prozel-demo").string(), {}, (top / "cwd").string());
        EXPECT_TRUE(xh::WaitUntil(
            [&] { return p.Stderr().find("prozel: Brak pliku tekstury tekstura3.bmp") != std::string::npos; }, kWait))
            << p.Stderr();
        p.Signal(SIGTERM);
        EXPECT_TRUE(p.WaitExit(kWait)) << p.Stderr();
        const std::string err = p.Stderr();
        EXPECT_FALSE(fs::exists(marker)) << "the planted helper ran";
        // Said once, not for each of the three boxes.
        const auto at = err.find(skipped);
        EXPECT_NE(at, std::string::npos) << err;
        if (at != std::string::npos) {
            EXPECT_EQ(err.find(skipped, at + 1), std::string::npos) << err;
        }
        EXPECT_NE(err.find("prozel: no box can be shown: no helper prozel-box that only root or this user could "
                           "have put there"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("prozel: Brak pliku tekstury tekstura1.bmp"), std::string::npos) << err;
        std::error_code ec;
        fs::permissions(top, fs::perms::owner_all, ec);
        fs::remove_all(top, ec);
    }
}

}  // namespace
