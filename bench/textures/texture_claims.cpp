// How much memory each file claims for each byte it holds: what the claim
// rule of DecodeLimits weighs (the output plus the decoder's buffers, for
// RLE bitmaps and JPEGs), and whether the loader loads it with its default
// limits. The last lines give the largest ratio of every kind of file.
//   texture_claims FILE...      (bench/textures/claims.sh makes the files)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "loader.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    struct Worst {
        double ratio = 0;
        std::string file;
        int count = 0;
    };
    std::map<std::string, Worst> worst;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        textures::DecodedImage image;
        const textures::Status status = textures::LoadFile(path, image);
        // With no allowance at all, every claim fails and says what it needs.
        textures::DecodeLimits none;
        none.claim_floor_bytes = 0;
        none.claim_bytes_per_file_byte = 0;
        none.claim_bytes_per_further_byte = 0;
        textures::DecodedImage ignored;
        const textures::Status claim = textures::LoadFile(path, ignored, none);
        const auto needing = claim.detail.find(" needing ");
        if (claim.reason != textures::Reason::kTooLargeForFile || needing == std::string::npos) continue;
        const double bytes = std::strtod(claim.detail.c_str() + needing + 9, nullptr);
        const double ratio = bytes / static_cast<double>(fs::file_size(path));
        std::printf("%-60s %5d x %-5d %9ju B  %7.1f B/B  %s\n", fs::path(path).filename().c_str(), image.width,
                    image.height, static_cast<std::uintmax_t>(fs::file_size(path)), ratio,
                    textures::Describe(status).c_str());
        if (!status.ok()) ++failed;
        // The kind: how claim_corpus.py wrote it, or else the extension.
        const std::string name = fs::path(path).filename().string();
        std::string kind = fs::path(path).extension().string();
        for (const char* variant : {"-q75.jpg", "-q90-opt.jpg", "-q75-prog.jpg", "-q50-grey-prog.jpg", "-q75-arith.jpg",
                                    "-q75-prog-arith.jpg", "-rle8.bmp"})
            if (name.ends_with(variant)) kind = variant + 1;
        Worst& w = worst[kind];
        ++w.count;
        if (ratio > w.ratio) w = {ratio, name, w.count};
    }
    const textures::DecodeLimits rule;
    std::printf(
        "\nlargest claim per byte of file, by kind (the rule: %ju B/B for the first %ju KiB, %ju B/B beyond, "
        "at least %ju MiB):\n",
        static_cast<std::uintmax_t>(rule.claim_bytes_per_file_byte), static_cast<std::uintmax_t>(rule.claim_knee >> 10),
        static_cast<std::uintmax_t>(rule.claim_bytes_per_further_byte),
        static_cast<std::uintmax_t>(rule.claim_floor_bytes >> 20));
    for (const auto& [kind, w] : worst)
        std::printf("  %-22s %4d files  %7.1f B/B  %s\n", kind.c_str(), w.count, w.ratio, w.file.c_str());
    std::printf("%d of them fail to load\n", failed);
    return failed == 0 ? 0 : 1;
}
