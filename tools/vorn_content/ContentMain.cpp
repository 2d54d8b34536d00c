// vorn_content [--generated FOLDER] [--cache FOLDER] CONTENT GAME: builds the game's data from
// the content folder into the game folder (main.pak and data/), after checking that every
// reference of the data is met. The generated folder holds files other build steps made
// (FOLDER/data/**, the image fonts); the cache folder keeps rendered pictures between builds.
// VORN_JOBS, when set, is the number of pictures rendered at once (default: one a processor).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/content/ContentBuilder.h"
#include "tools/content/GeneratedFiles.h"
#include "tools/content/ReferenceCheck.h"

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "vorn_content";
    std::string generated;
    content::PictureBuildOptions options;
    while (argc >= 3 && (std::string(argv[1]) == "--generated" || std::string(argv[1]) == "--cache")) {
        (std::string(argv[1]) == "--generated" ? generated : options.cacheFolder) = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [--generated FOLDER] [--cache FOLDER] CONTENT_FOLDER GAME_FOLDER\n", program);
        return 2;
    }
    if (const char* jobs = std::getenv("VORN_JOBS")) options.jobs = unsigned(std::strtoul(jobs, nullptr, 10));
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path game(argv[2]);
    const std::filesystem::path scratch = game / ".content-scratch";
    std::error_code ec;
    std::filesystem::create_directories(scratch, ec);
    options.scratchFolder = scratch.string();

    content::BuiltSet files;
    content::BuildCounts counts;
    content::SourceError error;
    const bool built = content::BuildContent(argv[1], options, &files, &counts, &error) &&
                       (generated.empty() || content::AddGeneratedFiles(generated, &files, &counts, &error));
    std::filesystem::remove_all(scratch, ec);
    if (!built) {
        // Paths relative to the content folder, so editors can jump to file:line.
        std::fprintf(stderr, "vorn_content: %s/%s\n", argv[1], error.Text().c_str());
        return 1;
    }
    const std::vector<std::string> problems = content::CheckReferences(content::AccessBuiltSet(files));
    for (const std::string& problem : problems) std::fprintf(stderr, "vorn_content: %s\n", problem.c_str());
    if (!problems.empty()) return 1;

    std::string message;
    if (!content::WriteGameFolder(files, argv[2], &message)) {
        std::fprintf(stderr, "vorn_content: %s\n", message.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("vorn_content: %zu layouts, %zu pictures (%zu drawn), %zu sounds, %zu text tables, %zu plain files in %.2f s\n",
                counts.layouts, counts.pictures, counts.picturesDrawn, counts.sounds, counts.texts, counts.copies, seconds);
    return 0;
}

// In sanitized builds: the font and GLib type libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\nleak:librsvg-2.so\n";
}
