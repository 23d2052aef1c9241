// The texture files of a program decoded at once, each on its own thread,
// and handed over in order on the GUI thread. Each picture that
// BudujMipmapy would resample has all its levels made as soon as it is
// decoded, one picture at a time in file order on all cores but one, and
// the decoded picture is released: the GUI thread then only uploads. Where
// the context's limits, once known, have BudujMipmapy leave the picture to
// GLU instead, the levels are dropped and the file read again, on its
// thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TextureDecoder.h"
#include "mipmaps_ahead.h"

namespace textures {

// One file as Preload::TakeForMipmaps hands it over: the decoded pixels, or
// the levels made of them, and the picture's own size.
class PreloadedPicture {
public:
    PreloadedPicture() = default;
    PreloadedPicture(PreloadedPicture&&) = default;
    PreloadedPicture& operator=(PreloadedPicture&&) = default;
    // Large buffers are released off the calling thread.
    ~PreloadedPicture();

    explicit operator bool() const { return picture_.pixels || levels_.pixels; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // BudujMipmapy(GL_TEXTURE_2D, components, Width(), Height(), GL_RGBA,
    // GL_UNSIGNED_BYTE, the picture), with the same GL calls, levels and
    // result. Where the levels made ahead are not the ones BudujMipmapy makes
    // now (the proxy texture refuses them), the file is read again for GLU,
    // and a failure to read it is reported as WczytajTeksture reports it.
    GLint BudujMipmapy(GLint components);

private:
    friend class Preload;
    std::string path_;
    Picture picture_;
    Levels levels_;
    int width_ = 0, height_ = 0;
};

class Preload {
public:
    // Starts decoding every file; the loader keeps no state, so they do not
    // meet. Where no thread can be had, that file is read in Take.
    explicit Preload(std::vector<std::string> paths);
    Preload(const Preload&) = delete;
    Preload& operator=(const Preload&) = delete;
    // Waits for the files not yet taken and drops their pixels.
    ~Preload();

    // The limits of the context the pictures go to. Until they are given,
    // the pictures are resampled where a context of the platform would most
    // likely have BudujMipmapy resample them (LikelyGlLimits); a file taken
    // before is handed over as decoded, read again if need be.
    void ResampleAhead(const GlLimits& limits);

    // Waits for file i and gives what WczytajTeksture(paths[i], ...) gives:
    // the pixels and their size, or after a failure its line on standard
    // error, its box (shown by the calling thread) and null. Once per file;
    // a file whose levels were made ahead is read again.
    std::uint32_t* Take(std::size_t i, int& Szerokosc, int& Wysokosc);

    // The same for a picture that goes to BudujMipmapy: its levels when they
    // were made ahead, its pixels otherwise; empty after a failure,
    // which is reported as Take reports it.
    PreloadedPicture TakeForMipmaps(std::size_t i);

private:
    struct File {
        std::string path;
        Picture image;
        Status status;
        Levels levels;
        std::thread worker;
        bool read = false;
    };
    void Work(std::size_t i);
    void MakeLevels(File& f);
    // Waits until file i has been dealt with.
    File& Wait(std::size_t i);

    std::vector<File> files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    GlLimits limits_;
    bool limits_known_ = false, ending_ = false;
    // By file, under mutex_: taken by Take or TakeForMipmaps; its turn at
    // resampling over.
    std::vector<char> taken_, turn_done_;
};

}  // namespace textures
