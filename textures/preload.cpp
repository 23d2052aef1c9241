#include "preload.h"

#include <GL/glu.h>

#include <algorithm>

#include "Mipmapy.h"
#include "Teksturowanie.h"
#include "loader.h"
#include "mipmap_levels.h"
#include "release_later.h"

namespace textures {

namespace {

std::uint64_t Count(int width, int height) { return static_cast<std::uint64_t>(width) * height; }

}  // namespace

PreloadedPicture::~PreloadedPicture() {
    ReleaseLater(picture_.pixels.release(), Count(picture_.width, picture_.height));
    ReleaseLater(levels_.pixels.release(), LevelsPixels(levels_.width, levels_.height));
}

GLint PreloadedPicture::BudujMipmapy(GLint components) {
    if (picture_.pixels)
        return ::BudujMipmapy(GL_TEXTURE_2D, components, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                              picture_.pixels.get());
    if (const std::optional<GLint> built = BudujMipmapyZPoziomow(components, width_, height_, levels_)) return *built;
    // GLU starts from the picture itself.
    int w = 0, h = 0;
    std::uint32_t* const again = WczytajTeksture(path_, w, h);
    if (!again) return GLU_INVALID_VALUE;
    const GLint result = ::BudujMipmapy(GL_TEXTURE_2D, components, w, h, GL_RGBA, GL_UNSIGNED_BYTE, again);
    ReleaseLater(again, Count(w, h));
    return result;
}

Preload::Preload(std::vector<std::string> paths)
    : files_(paths.size()), taken_(paths.size(), 0), turn_done_(paths.size(), 0) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        files_[i].path = std::move(paths[i]);
        try {
            files_[i].worker = std::thread([this, i] { Work(i); });
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            turn_done_[i] = true;  // read by Take on its own thread, as it is
        }
    }
}

Preload::~Preload() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    for (File& f : files_)
        if (f.worker.joinable()) f.worker.join();
}

void Preload::Work(std::size_t i) {
    File& f = files_[i];
    // What would escape is left for Take to meet on its own thread.
    try {
        f.status = ReadPicture(f.path, f.image);
        f.read = true;
    } catch (...) {
    }
    const bool ok = f.read && f.status.ok();
    std::unique_lock<std::mutex> lock(mutex_);
    // One picture at a time, in file order, so that each has the cores and
    // the first is ready first. Until the context says, the picture is
    // resampled where any context of the platform would most likely have
    // BudujMipmapy resample it.
    const auto turn = [&] { return std::all_of(turn_done_.begin(), turn_done_.begin() + i, [](char d) { return d; }); };
    changed_.wait(lock, [&] { return ending_ || taken_[i] || turn(); });
    if (!ending_ && !taken_[i] && ok &&
        ResamplesItself(limits_known_ ? limits_ : LikelyGlLimits(), f.image.width, f.image.height)) {
        lock.unlock();
        MakeLevels(f);
        lock.lock();
    }
    turn_done_[i] = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return ending_ || taken_[i] || limits_known_; });
    // Taken before the limits came: BudujMipmapy decides on what there is.
    if (ending_ || !ok || !limits_known_) return;
    // The context's limits decide; where they have BudujMipmapy leave the
    // picture to GLU after all, GLU needs the picture itself.
    const bool resamples = ResamplesItself(limits_, f.image.width, f.image.height);
    lock.unlock();
    if (f.levels.pixels && !resamples) {
        ReleaseLater(f.levels.pixels.release(), LevelsPixels(f.levels.width, f.levels.height));
        try {
            f.status = ReadPicture(f.path, f.image);
        } catch (...) {
            f.read = false;  // read again by Take, where what escapes is met
        }
    } else if (!f.levels.pixels && resamples) {
        MakeLevels(f);
    }
    lock.lock();
}

void Preload::MakeLevels(File& f) {
    // A core is left to the GUI thread, which makes the window meanwhile.
    try {
        f.levels = textures::MakeLevels(f.image.pixels.get(), f.image.width, f.image.height,
                                        std::max(1, WorkerThreads() - 1));
    } catch (...) {
        f.levels = {};
    }
    // The decoded picture is not needed once its levels exist; releasing it
    // waits for nothing, here while the window is being made.
    if (f.levels.pixels) ReleaseLater(f.image.pixels.release(), Count(f.image.width, f.image.height));
}

void Preload::ResampleAhead(const GlLimits& limits) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        limits_ = limits;
        limits_known_ = true;
    }
    changed_.notify_all();
}

Preload::File& Preload::Wait(std::size_t i) {
    File& f = files_.at(i);
    {
        // Without the context's limits a worker would wait for them: it is
        // told to finish.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!limits_known_) taken_[i] = true;
    }
    changed_.notify_all();
    if (f.worker.joinable()) f.worker.join();
    if (!f.read) {
        f.status = ReadPicture(f.path, f.image);
        f.read = true;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        taken_[i] = true;
        turn_done_[i] = true;
    }
    changed_.notify_all();
    return f;
}

std::uint32_t* Preload::Take(std::size_t i, int& Szerokosc, int& Wysokosc) {
    File& f = Wait(i);
    // Its pixels were released for its levels: they are read again.
    if (f.levels.pixels && f.status.ok()) {
        ReleaseLater(f.levels.pixels.release(), LevelsPixels(f.levels.width, f.levels.height));
        f.status = ReadPicture(f.path, f.image);
    }
    return Deliver(f.path, f.status, f.image, Szerokosc, Wysokosc);
}

PreloadedPicture Preload::TakeForMipmaps(std::size_t i) {
    File& f = Wait(i);
    PreloadedPicture p;
    p.path_ = f.path;
    if (f.levels.pixels) {
        p.width_ = f.image.width;
        p.height_ = f.image.height;
        p.levels_ = std::move(f.levels);
        return p;
    }
    int w = 0, h = 0;
    std::uint32_t* const pixels = Deliver(f.path, f.status, f.image, w, h);
    if (!pixels) return p;
    p.picture_.pixels.reset(pixels);
    p.picture_.width = p.width_ = w;
    p.picture_.height = p.height_ = h;
    return p;
}

}  // namespace textures
