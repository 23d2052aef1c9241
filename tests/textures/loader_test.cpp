// WczytajTeksture: files on disk, the choice of decoder by name, the failure
// message and the out-parameters.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Teksturowanie.h"
#include "bmp_builder.h"
#include "bmp_decoder.h"
#include "file_name.h"
#include "jpeg_builder.h"
#include "jpeg_decoder.h"
#include "loader.h"
#include "preload.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using textures::Reason;
using texturetest::BoxRecorder;
using texturetest::Rgb;

// Everything written to standard error while it lives.
class StderrCapture {
public:
    // Works on descriptor 2 itself, so output is caught whether it goes through stdio, a C++
    // stream or a bare write. The flush comes first so that text already buffered goes to the real
    // standard error and not into the temporary file.
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    // A test that leaves early through an ASSERT still gets its standard error back.
    ~StderrCapture() { Restore(); }
    // Ends the capture: whatever is written after this call goes to the real standard error again.
    // A second call returns the same text, since Restore() does nothing by then and the file is
    // rewound.
    std::string Text() {
        Restore();
        std::string text;
        std::rewind(file_);
        // c is an int so that a 0xFF byte is not taken for EOF.
        for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    // Text() and the destructor both come here, so it must be harmless the second time. The flush
    // has to precede the switch, or buffered text would miss the capture.
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    // Duplicate of the original descriptor 2 while capturing, -1 once it has been put back.
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// A dot in a directory name does not count, so "dir.jpg/file" has no extension. The dot belongs to
// the result, which makes "name." give "." and not an empty string.
TEST(ExtractFileExt, TakesTheLastDotOfTheLastComponent) {
    struct {
        const char* name;
        const char* ext;
    } const cases[] = {
        {"tekstura1.bmp", ".bmp"}, {"a.tar.jpeg", ".jpeg"}, {"noext", ""},    {"", ""},
        {"dir.jpg/file", ""},      {"dir/x.JPG", ".JPG"},   {".jpg", ".jpg"}, {"name.", "."},
        {"/abs/p.jpe", ".jpe"},
    };
    for (const auto& c : cases) EXPECT_EQ(textures::ExtractFileExt(c.name), c.ext) << '"' << c.name << '"';
}

// Only the last extension decides, and it must match in full: "a.jpg.bmp" and "a.jpgx" are no JPEG
// names, "a.bmp.jpg" is one, and a bare "jpg" without a dot is not.
TEST(HasJpegExtension, ExactAndCaseSensitive) {
    struct {
        const char* name;
        bool jpeg;
    } const cases[] = {
        {"a.jpg", true},      {"a.jpe", true},   {"a.jpeg", true},     {"a.JPG", false}, {"a.Jpeg", false},
        {"a.jpg.bmp", false}, {"a.jpgx", false}, {"dir.jpg/a", false}, {"jpg", false},   {"a.bmp.jpg", true},
    };
    for (const auto& c : cases) EXPECT_EQ(textures::HasJpegExtension(c.name), c.jpeg) << c.name;
}

// Gives each test a directory of its own, made before it and removed with all its contents after
// it.
class Loader : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("prozel-textures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed to a loader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The target is stored as given and need not exist; a relative one would be resolved from the
    // test directory.
    std::string Link(const std::string& name, const std::string& target) const {
        fs::create_symlink(target, dir_ / name);
        return Path(name);
    }

    // Loads and expects the failure: the one message, null, out-parameters
    // kept, and on standard error the one line that gives the reason.
    void ExpectFailure(const std::string& path, Reason reason) {
        // The file is loaded twice. LoadFile gives the status, which WczytajTeksture does not
        // return; the line the second load prints must then be the one that status produces.
        textures::DecodedImage image;
        const textures::Status status = textures::LoadFile(path, image);
        EXPECT_EQ(status.reason, reason) << path << ": " << testing::PrintToString(status);

        BoxRecorder boxes;
        StderrCapture err;
        // Two different values that no picture can have, so that a write to either one, or a swap,
        // shows.
        int w = -5, h = -6;
        std::uint32_t* pixels = WczytajTeksture(path, w, h);
        // The whole captured text is compared, so a second line or a stray message fails too.
        EXPECT_EQ(err.Text(), textures::FailureLine(path, status));
        EXPECT_EQ(pixels, nullptr) << path;
        // Does nothing for the expected null; it frees the pixels if the load succeeded after all.
        delete[] pixels;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Brak pliku tekstury " + path});
        EXPECT_EQ(w, -5);
        EXPECT_EQ(h, -6);
    }

    fs::path dir_;
};

// 3 x 2, top row red, green, blue.
Bytes SmallBmp() {
    // Rows are numbered in stored order, from the bottom up: r == 1 of two rows is the top one and
    // r == 0 the white one beneath it.
    return bmptest::Build(
        {.width = 3, .height = 2, .data = bmptest::PackRows(3, 2, 24, [](int x, int r) {
                                      static const std::uint32_t top[] = {0xFF0000, 0x00FF00, 0x0000FF};
                                      return r == 1 ? top[x] : 0xFFFFFFu;
                                  })});
}

// One 8 x 8 block, all white: 8 * 8 * 3 = 192 bytes of 0xFF.
Bytes SmallJpeg() {
    jpegtest::Jpeg o;
    o.width = 8;
    o.height = 8;
    return jpegtest::Encode(o, Bytes(8 * 8 * 3, 0xFF));
}

TEST_F(Loader, ReadsABitmap) {
    BoxRecorder boxes;
    int w = 0, h = 0;
    std::uint32_t* pixels = WczytajTeksture(Write("tekstura1.bmp", SmallBmp()), w, h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Looks at single bytes to pin the order in memory, red, green, blue, alpha, whatever the byte
    // order of the machine. The loader turns the rows over, so the first pixel is the red one at
    // the top left.
    const std::uint8_t* first = reinterpret_cast<const std::uint8_t*>(pixels);
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2], first[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Rgb(pixels, 6), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_TRUE(boxes.Texts().empty());
    delete[] pixels;
}

// Files decoded ahead, on their own threads, come out as WczytajTeksture
// gives them, and a failure's box and line only when its file is taken.
TEST_F(Loader, PreloadGivesEachFileAsWczytajTekstureInItsTurn) {
    // Successes and failures alternate, and the two failures differ: a missing file, and a bitmap
    // that its name sends to the JPEG decoder.
    const std::vector<std::string> paths = {Write("a.bmp", SmallBmp()), Path("missing.bmp"),
                                            Write("c.jpg", SmallJpeg()), Write("d.jpg", SmallBmp())};
    BoxRecorder boxes;
    // Starts before the Preload, so that a line written too early by a decoding thread is caught
    // as well.
    StderrCapture err;
    textures::Preload preload(paths);
    // Every box shown so far, from both ways of loading; it grows by two for each file that fails.
    std::vector<std::string> expected_boxes;
    std::string expected_lines;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(boxes.Texts(), expected_boxes) << "a box before its file was taken";
        int w = -1, h = -1, ref_w = -1, ref_h = -1;
        std::uint32_t* pixels = preload.Take(i, w, h);
        // Taken before the reference load below, which shows a box of its own for a failing file.
        const std::vector<std::string> after_take = boxes.Texts();
        std::uint32_t* ref = WczytajTeksture(paths[i], ref_w, ref_h);
        ASSERT_EQ(pixels == nullptr, ref == nullptr);
        EXPECT_EQ(w, ref_w);
        EXPECT_EQ(h, ref_h);
        if (ref) {
            EXPECT_EQ(Rgb(pixels, std::size_t(w) * h), Rgb(ref, std::size_t(ref_w) * ref_h));
            EXPECT_EQ(after_take, expected_boxes);
        } else {
            expected_boxes.push_back("Brak pliku tekstury " + paths[i]);
            EXPECT_EQ(after_take, expected_boxes);
            expected_boxes.push_back(expected_boxes.back());  // WczytajTeksture's own
            textures::DecodedImage image;
            const std::string line = textures::FailureLine(paths[i], textures::LoadFile(paths[i], image));
            // Twice, once for Take() and once for WczytajTeksture. The LoadFile call that supplies
            // the status must add nothing.
            expected_lines += line + line;
        }
        delete[] pixels;
        delete[] ref;
    }
    // Compared only after the loop because Text() ends the capture. The lines must stand in the
    // order the files were taken, not the order their decoding finished.
    EXPECT_EQ(err.Text(), expected_lines);
}

// Resampled ahead or not, the pictures come out in file order with their
// own sizes, and a failure's box only when its file is taken.
TEST_F(Loader, PreloadResamplingAheadKeepsTheBoxesInTheirTurn) {
    const std::vector<std::string> paths = {Write("a.bmp", SmallBmp()), Path("missing.bmp"),
                                            Write("c.jpg", SmallJpeg()), Write("d.jpg", SmallBmp())};
    BoxRecorder boxes;
    StderrCapture err;
    textures::Preload preload(paths);
    preload.ResampleAhead({.resamples = true, .max_texture_size = 64});
    const struct {
        bool picture;
        int width, height;
        std::vector<std::string> boxes;
    } kExpected[] = {
        {true, 3, 2, {}},
        {false, 0, 0, {"Brak pliku tekstury " + paths[1]}},
        {true, 8, 8, {"Brak pliku tekstury " + paths[1]}},
        {false, 0, 0, {"Brak pliku tekstury " + paths[1], "Brak pliku tekstury " + paths[3]}},
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const textures::PreloadedPicture p = preload.TakeForMipmaps(i);
        EXPECT_EQ(static_cast<bool>(p), kExpected[i].picture);
        EXPECT_EQ(p.Width(), kExpected[i].width);
        EXPECT_EQ(p.Height(), kExpected[i].height);
        EXPECT_EQ(boxes.Texts(), kExpected[i].boxes);
    }
    textures::DecodedImage image;
    EXPECT_EQ(err.Text(), textures::FailureLine(paths[1], textures::LoadFile(paths[1], image)) +
                              textures::FailureLine(paths[3], textures::LoadFile(paths[3], image)));
}

// Where BudujMipmapy resamples a picture itself, by the context's limits
// alone; where it uploads the picture as it is or hands it to GLU, nothing
// is made ahead.
TEST(ResamplesItself, OnlyWhereBudujMipmapyWouldResample) {
    const textures::GlLimits gl{.resamples = true, .max_texture_size = 4096};
    const struct {
        const char* what;
        textures::GlLimits limits;
        int width, height;
        bool resamples;
    } kCases[] = {
        {"both sides", gl, 4000, 3000, true},
        {"only the width", gl, 300, 256, true},
        {"only the height", gl, 256, 300, true},
        {"powers of two", gl, 4096, 2048, false},
        {"one pixel", gl, 1, 1, false},
        {"nearest power of two over the largest texture", gl, 7000, 10, false},
        {"just under one and a half of the largest", gl, 6143, 10, true},
        {"a GL that leaves everything to GLU", {}, 4000, 3000, false},
        {"no pixels", gl, 0, 0, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(textures::ResamplesItself(c.limits, c.width, c.height), c.resamples) << c.what;
}

TEST_F(Loader, ReadsJpegUnderEachJpegExtension) {
    for (const char* name : {"t.jpg", "t.jpe", "t.jpeg", "t.bmp.jpg"}) {
        BoxRecorder boxes;
        int w = 0, h = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(name, SmallJpeg()), w, h);
        EXPECT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 8) << name;
        EXPECT_EQ(h, 8) << name;
        EXPECT_TRUE(boxes.Texts().empty()) << name;
        delete[] pixels;
    }
}

TEST_F(Loader, ReadsEveryOtherNameAsABitmap) {
    // No extension, an unknown one and a capital ".JPG" all lead to the bitmap decoder; nothing
    // but the three lower-case JPEG extensions leads away from it.
    for (const char* name : {"t.bmp", "t", "t.JPG", "t.jpg.bmp", "t.dib"}) {
        BoxRecorder boxes;
        int w = 0, h = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(name, SmallBmp()), w, h);
        EXPECT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 3) << name;
        delete[] pixels;
    }
}

TEST_F(Loader, JpegUnderACapitalExtensionFailsOnTheBitmapPath) {
    // The decoder is chosen by name alone. The contents are not tried as a JPEG once the bitmap
    // decoder has refused them.
    ExpectFailure(Write("t.JPG", SmallJpeg()), Reason::kNotBitmap);
}

TEST_F(Loader, BitmapNamedJpgFailsInTheJpegDecoder) { ExpectFailure(Write("t.jpg", SmallBmp()), Reason::kBadJpeg); }

TEST_F(Loader, MissingFile) { ExpectFailure(Path("nie-ma.bmp"), Reason::kNotFound); }

TEST_F(Loader, MissingDirectory) { ExpectFailure(Path("nie-ma/tekstura1.bmp"), Reason::kNotFound); }

// The box text then ends in the space that would precede the name.
TEST_F(Loader, EmptyName) { ExpectFailure("", Reason::kNotFound); }

TEST_F(Loader, Directory) {
    // The name ends in ".bmp", so only the kind of file can be the cause of the failure.
    fs::create_directory(Path("kat.bmp"));
    ExpectFailure(Path("kat.bmp"), Reason::kNotRegularFile);
}

// An empty file opens and reads like any other; it is the decoder that refuses it, for want of a
// signature.
TEST_F(Loader, EmptyFile) { ExpectFailure(Write("pusty.bmp", {}), Reason::kNotBitmap); }

TEST_F(Loader, UnreadableFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    const std::string path = Write("zamknieta.bmp", SmallBmp());
    // TearDown can still delete the file, since removal depends on the permissions of the
    // directory and not of the file.
    fs::permissions(path, fs::perms::none);
    ExpectFailure(path, Reason::kNotReadable);
}

// Files of /proc and sysfs look like regular files of no size (or of one
// page), whatever they would say when read.
TEST_F(Loader, KernelFilesHaveTheirOwnReason) {
    for (const char* path : {"/proc/self/status", "/proc/cpuinfo", "/sys/devices/system/cpu/online"}) {
        SCOPED_TRACE(path);
        if (!fs::exists(path)) continue;  // sysfs may not be mounted in a container
        ExpectFailure(path, Reason::kKernelFile);
    }
    // The link lies in the test directory, but the reason must follow the file it leads to.
    ExpectFailure(Link("cpuinfo.bmp", "/proc/cpuinfo"), Reason::kKernelFile);
}

// Following either link fails with ELOOP, which is told apart from a name that does not exist.
TEST_F(Loader, SymlinkLoopIsNotReadable) {
    fs::create_symlink(Path("b.bmp"), Path("a.bmp"));
    fs::create_symlink(Path("a.bmp"), Path("b.bmp"));
    ExpectFailure(Path("a.bmp"), Reason::kNotReadable);
}

// The reasons a user reads, one per kind of failure the loader tells apart.
TEST_F(Loader, EachFailureSaysWhyOnStandardError) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1};
    // Four pixels of 2 bits fill one byte, padded to the 4 bytes a bitmap row must be a multiple
    // of.
    Bytes two_bits = bmptest::Build({.width = 4, .bits = 2, .palette = {0, 0xFFFFFF, 0xFF, 0xFF00}, .data = Bytes(4)});
    fs::create_directory(Path("kat.bmp"));
    Bytes cut = SmallJpeg();
    cut.resize(40);
    // Each reason is the start of the expected text. For the cut JPEG only "bad JPEG: " is fixed,
    // and the detail after it is left open.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("nie-ma.bmp"), "not found"},
        {Path("kat.bmp"), "not a regular file: a directory"},
        {"/proc/self/stat", "not a stored file: the proc file system"},
        {Write("png.bmp", png), "not a Windows bitmap: it is a PNG file"},
        {Write("dwubitowa.bmp", two_bits), "unsupported bitmap kind: 2 bits per pixel"},
        {Write("uciety.jpg", cut), "bad JPEG: "},
        {Write("tekst\"owy\n.bmp", {'B'}), "not a Windows bitmap: no \"BM\" signature"},
    };
    for (const auto& c : cases) {
        BoxRecorder boxes;
        StderrCapture err;
        int w = 0, h = 0;
        EXPECT_EQ(WczytajTeksture(c.path, w, h), nullptr);
        const std::string line = err.Text();
        // The name as it must appear in the line: a quote gets a backslash and a newline becomes
        // the four characters \x0A, so that no name can break the line in two.
        std::string quoted;
        for (char ch : c.path)
            quoted += ch == '"' ? std::string("\\\"") : ch == '\n' ? std::string("\\x0A") : std::string(1, ch);
        const std::string start = "prozel: texture \"" + quoted + "\": " + c.reason;
        EXPECT_EQ(line.substr(0, start.size()), start) << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        // The box shows the name as it is, without the escapes of the line.
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Brak pliku tekstury " + c.path});
    }
}

TEST_F(Loader, LoadedFilesWriteNothingToStandardError) {
    StderrCapture err;
    int w = 0, h = 0;
    delete[] WczytajTeksture(Write("t.bmp", SmallBmp()), w, h);
    delete[] WczytajTeksture(Write("t.jpg", SmallJpeg()), w, h);
    EXPECT_EQ(err.Text(), "");
}

// Files made to hang the loader, to make it allocate gigabytes or spend
// minutes: each fails at once with the box and its own reason. The bound
// only catches a hang.
TEST_F(Loader, HostileFilesFailFast) {
    using jpegtest::Scan;
    const Scan dc{0, 0, 0, 0};
    // The data is just the end-of-bitmap code, yet the header claims 16384 x 16384 pixels, 1 GiB
    // at 4 bytes a pixel.
    Bytes rle_bomb = bmptest::Build({.width = 16384,
                                     .height = 16384,
                                     .bits = 8,
                                     .compression = bmptest::kRle8,
                                     .palette = std::vector<std::uint32_t>(256, 0x808080),
                                     .data = {0, 1}});
    Bytes tiny_progressive = jpegtest::ProgressiveGrey(16384, 16384, {dc});
    tiny_progressive.resize(244);
    // 500 refinement scans with no first scan before them; the same first
    // scan again and again, which breaks no rule libjpeg checks.
    std::vector<Scan> bomb_scans = {dc};
    // Index 0 stays the DC scan, and the 500 new entries are refinements of coefficients 1 to 63.
    bomb_scans.resize(501, Scan{1, 63, 1, 0});
    std::vector<Scan> repeat_scans = {dc};
    repeat_scans.resize(500, Scan{1, 63, 0, 0});
    Bytes header_only = SmallJpeg();
    // Keeps every header and drops all the coded data, so the file is well formed up to the point
    // where the picture should begin.
    header_only.resize(jpegtest::FirstScanDataOffset(header_only));

    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here.
    const std::string fifo = Path("fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket_path = Path("gniazdo.bmp");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that a terminating zero remains after the copied path.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    // It is bind() that creates the socket file the loader is given.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path;
        Reason reason;
    } cases[] = {
        {fifo, Reason::kNotRegularFile},
        {socket_path, Reason::kNotRegularFile},
        {"/dev/zero", Reason::kNotRegularFile},
        {Link("ptmx.bmp", "/dev/ptmx"), Reason::kNotRegularFile},
        {Write("rle-bomb.bmp", rle_bomb), Reason::kTooLargeForFile},
        {Write("tiny-progressive.jpg", tiny_progressive), Reason::kTooLargeForFile},
        // At 4096 x 4096 the few kilobytes of either bomb cannot claim the
        // picture; at 1024 x 1024 they may, and their scans fail them.
        {Write("scan-bomb-4096.jpg", jpegtest::ProgressiveGrey(4096, 4096, bomb_scans)), Reason::kTooLargeForFile},
        {Write("scan-bomb-1024.jpg", jpegtest::ProgressiveGrey(1024, 1024, bomb_scans)), Reason::kBadProgression},
        {Write("repeat-bomb-4096.jpg", jpegtest::ProgressiveGrey(4096, 4096, repeat_scans)), Reason::kTooLargeForFile},
        {Write("repeat-bomb-1024.jpg", jpegtest::ProgressiveGrey(1024, 1024, repeat_scans)), Reason::kScanWork},
        {Write("header-only.jpg", header_only), Reason::kNoScanData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Runs on another thread so that the test can notice a hang. The references stay valid
        // because the loop does not go on before the load has ended.
        auto load = std::async(std::launch::async, [&] { ExpectFailure(c.path, c.reason); });
        if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Let a loader stuck in open() go, so the test ends.
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "still loading after 30 s";
            // The future's destructor would wait here in any case, which is why the stuck loader
            // has to be released first.
            load.wait();
            if (writer >= 0) ::close(writer);
        }
    }
    ::close(sock);
}

TEST_F(Loader, EmptyPictureIsNotAFailure) {
    BoxRecorder boxes;
    int w = -1, h = -1;
    // Null is kept for failure, so a picture of no pixels still returns a pointer the caller must
    // free. Starting from -1 shows that both sizes really were written.
    std::uint32_t* pixels = WczytajTeksture(Write("zero.bmp", bmptest::Build({.width = 0, .height = 0})), w, h);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(boxes.Texts().empty());
    delete[] pixels;
}

// Files larger than the reading window decode as they do from memory.
TEST_F(Loader, LargeFilesReadThroughTheWindowMatchMemory) {
    const int w = 700, h = 500;
    // 700 * 3 = 2100 bytes a row, already a multiple of 4, and over a million bytes in all.
    // Neighbouring pixels differ, so a skipped or repeated byte where the window moves would show.
    const Bytes bmp24 = bmptest::Build(
        {.width = w, .height = h, .data = bmptest::PackRows(w, h, 24, [](int x, int r) {
                                      return static_cast<std::uint32_t>(x * 7919 + r * 104729) & 0xFFFFFF;
                                  })});
    Bytes rle;
    for (int r = 0; r < h; ++r) {
        // A literal run: 0, the count 5, five palette indices, and a zero that pads them to an
        // even length. Eight bytes for 5 pixels make 140 * 8 + 2 = 1122 bytes a row, 561000 in
        // all. x and r wrap at 256, which the 256 palette entries cover.
        for (int x = 0; x < w; x += 5) rle.insert(rle.end(), {0, 5, std::uint8_t(x), std::uint8_t(r), 3, 4, 5, 0});
        // The end-of-line code.
        rle.insert(rle.end(), {0, 0});
    }
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>(i * 0x010101);
    const Bytes bmp_rle = bmptest::Build(
        {.width = w, .height = h, .bits = 8, .compression = bmptest::kRle8, .palette = palette, .data = rle});
    Bytes photo;
    // Noisy values, together with quality 100 below, compress badly and so keep the JPEG file
    // large.
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) photo.push_back(static_cast<std::uint8_t>((i * (k + 3)) ^ (i >> 7)));
    jpegtest::Jpeg o;
    o.width = w;
    o.height = h;
    o.quality = 100;
    const Bytes jpeg = jpegtest::Encode(o, photo);

    struct {
        const char* name;
        const Bytes& bytes;
        // Both decoders share this signature, so one table can drive them.
        textures::Status (*decode)(const std::uint8_t*, std::size_t, textures::DecodedImage&,
                                   const textures::DecodeLimits&);
    } const cases[] = {{"big.bmp", bmp24, textures::DecodeBmp},
                       {"rle.bmp", bmp_rle, textures::DecodeBmp},
                       {"big.jpg", jpeg, textures::DecodeJpeg}};
    for (const auto& c : cases) {
        // Guards the test itself: a file that came out small might fit the window and prove
        // nothing.
        ASSERT_GT(c.bytes.size(), 300'000u) << c.name;
        textures::DecodedImage expected;
        // The reference picture, decoded in one piece from memory under the default limits.
        ASSERT_TRUE(c.decode(c.bytes.data(), c.bytes.size(), expected, {}).ok()) << c.name;
        BoxRecorder boxes;
        int fw = 0, fh = 0;
        std::uint32_t* pixels = WczytajTeksture(Write(c.name, c.bytes), fw, fh);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(fw, w);
        EXPECT_EQ(fh, h);
        EXPECT_TRUE(std::equal(pixels, pixels + w * h, expected.pixels.get())) << c.name;
        delete[] pixels;
    }
}

}  // namespace

namespace {

// The claim rule as a table: the floor, the ratio for the first bytes and the
// steeper one beyond them.
TEST(DecodeLimits, ClaimRule) {
    // Small round numbers that can be worked by hand. A file of 150 bytes may claim 100 * 2 + 50 *
    // 10 = 700. The floor is a minimum and is not added on top: an empty file may claim 50, but
    // one of 100 bytes 200 and not 250.
    textures::DecodeLimits small;
    small.claim_floor_bytes = 50;
    small.claim_bytes_per_file_byte = 2;
    small.claim_knee = 100;
    small.claim_bytes_per_further_byte = 10;
    const textures::DecodeLimits defaults;
    // Most limits are tested in pairs, the largest claim allowed and the one just above it. The
    // UINT64_MAX case needs arithmetic that does not wrap: the product for such a file exceeds 64
    // bits, and the claim must still be allowed.
    const struct {
        const textures::DecodeLimits& limits;
        std::uint64_t bytes, file_size;
        bool allowed;
    } cases[] = {
        {small, 50, 0, true},
        {small, 51, 0, false},
        {small, 200, 100, true},
        {small, 201, 100, false},
        {small, 700, 150, true},
        {small, 701, 150, false},
        {small, UINT64_MAX, UINT64_MAX, true},
        // No file under 64 KiB may claim more than 64 MiB ...
        {defaults, std::uint64_t{64} << 20, 64 * 1024 - 1, false},
        {defaults, std::uint64_t{16} << 20, 1, true},
        // ... while the 4096 x 4096 wallpaper in 97253 bytes (greyscale
        // progressive: output and coefficients) loads ...
        {defaults, 100794496, 97253, true},
        // ... and a 182 KB greyscale progressive file cannot claim 16384 x 16384.
        {defaults, 1611137152, 182 * 1024, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.limits.AllowsClaim(c.bytes, c.file_size), c.allowed) << c.bytes << " bytes from " << c.file_size;
}

}  // namespace
