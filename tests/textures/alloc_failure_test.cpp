// A pixel buffer that cannot be allocated is a failure like any other: the
// message and null, never a crash or an escaping exception. This binary
// replaces the array forms of new so a test can make large ones fail, and
// of delete so a test can see which thread releases a buffer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Teksturowanie.h"
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "release_later.h"
#include "test_support.h"

namespace {
// Array allocations above this many bytes fail while it is nonzero.
std::size_t g_fail_above = 0;

void* Allocate(std::size_t size) noexcept {
    if (g_fail_above != 0 && size > g_fail_above) return nullptr;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
namespace {
// The array release of this pointer, and whether it ran on the test's thread.
std::atomic<void*> g_watched{nullptr};
std::atomic<int> g_watched_released{0};  // 0 not yet, 1 on the test's thread, 2 on another
std::thread::id g_test_thread;
}  // namespace

void operator delete[](void* p) noexcept {
    if (p && p == g_watched.load()) g_watched_released = std::this_thread::get_id() == g_test_thread ? 1 : 2;
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FailingAllocation : public testing::TestWithParam<const char*> {};

TEST_P(FailingAllocation, IsTheMessageAndNull) {
    Bytes file;
    const std::string name = GetParam();
    if (name.ends_with(".jpg")) {
        jpegtest::Jpeg o;
        o.width = o.height = 64;
        file = jpegtest::Encode(o, Bytes(64 * 64 * 3, 0x40));
    } else {
        file = bmptest::Build({.width = 64, .height = 64, .data = Bytes(64 * 64 * 3, 0x40)});
    }
    const fs::path path = fs::temp_directory_path() / (std::to_string(::getpid()) + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    texturetest::BoxRecorder boxes;
    int w = -1, h = -1;
    // The 16 KiB pixel buffer fails, smaller allocations still work.
    g_fail_above = 64 * 64 * 4 - 1;
    std::uint32_t* pixels = WczytajTeksture(path.string(), w, h);
    g_fail_above = 0;
    fs::remove(path);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Brak pliku tekstury " + path.string()});
    delete[] pixels;

    // And the same file loads once memory is there.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    pixels = WczytajTeksture(path.string(), w, h);
    fs::remove(path);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(w, 64);
    delete[] pixels;
}

INSTANTIATE_TEST_SUITE_P(Decoders, FailingAllocation, testing::Values("-alloc.bmp", "-alloc.jpg"),
                         [](const auto& info) { return std::string(info.param).substr(7, 3); });

// A large buffer goes back on a thread of its own, a small one at once; both
// are released, and a null one is nothing.
TEST(ReleaseLater, ALargeBufferIsReleasedOffThisThreadASmallOneHere) {
    const struct {
        std::uint64_t count;
        int released_on;
    } cases[] = {{std::uint64_t{1} << 20, 2}, {1000, 1}};
    g_test_thread = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto* pixels = new std::uint32_t[c.count];
        g_watched_released = 0;
        g_watched = pixels;
        textures::ReleaseLater(pixels, c.count);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_watched_released == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(g_watched_released, c.released_on);
        g_watched = nullptr;
    }
    textures::ReleaseLater(nullptr, std::uint64_t{1} << 20);
}

}  // namespace
