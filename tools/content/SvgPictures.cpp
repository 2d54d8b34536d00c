// Rendering the pictures the lists name: sources read and prepared in order, then drawn and
// encoded on several threads, each picture found in the cache when nothing it comes from changed.
#include "tools/content/SvgPictures.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "tools/content/ContentBuilder.h"
#include "tools/content/PictureCache.h"
#include "tools/content/PictureFiles.h"
#include "tools/content/PictureManifest.h"
#include "tools/content/SvgPrepare.h"
#include "tools/content/SvgRender.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// Raised whenever the way a picture is made from its source changes, so old cached pictures
// are not taken for new ones.
constexpr char kRecipe[] = "svg pictures 1";
// Other files a source draws from, followed this many references deep.
constexpr int kMaxReferenceDepth = 8;

// One picture on its way through the build. Preparation fills the order, text, base file and key;
// then either the cache or a drawing thread fills the bytes. An empty failure text means that the
// picture succeeded.
struct Job {
    PictureOrder order;
    std::string prepared;  // the source text for this picture
    std::string baseFile;  // the source's path on disk
    std::string key;
    bool cached = false;
    std::vector<uint8_t> bytes;
    std::string failure;
};

// A missing folder gives an empty list rather than an error.
std::vector<fs::path> FindLists(const fs::path& folder) {
    std::vector<fs::path> lists;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return lists;
    // The error code forms are used so that an unreadable folder ends the walk instead of
    // throwing.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().filename() == kPictureManifestName) lists.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting keeps the order of pictures, and of the
    // error reported first, the same on every run.
    std::sort(lists.begin(), lists.end());
    return lists;
}

// The texts a source draws from, in the order named, for the cache key: a change in a shared
// file renders its users again.
void AddReferencedTexts(const fs::path& file, const std::string& text, int depth, std::set<fs::path>* seen,
                        std::vector<std::string>* parts) {
    if (depth >= kMaxReferenceDepth) return;
    for (const std::string& name : ReferencedFiles(text)) {
        // References are relative to the file that names them, not to the first source.
        const fs::path other = (file.parent_path() / name).lexically_normal();
        // Files already visited are skipped, which ends reference cycles and keeps a shared file
        // from being added twice.
        if (!seen->insert(other).second) continue;
        std::string otherText;
        parts->push_back(other.generic_string());
        // An unreadable file is no error here. Its marker goes into the key, so the key changes
        // once the file can be read.
        parts->push_back(ReadWholeFile(other.string(), &otherText) ? otherText : std::string("(missing)"));
        AddReferencedTexts(other, otherText, depth + 1, seen, parts);
    }
}

// Runs on one thread before any drawing and stops at the first problem, so a bad list or source
// fails the build before a picture is rendered.
bool PrepareJobs(const fs::path& root, std::vector<Job>* jobs, SourceError* error) {
    // Source texts by name, so a source used by many pictures is read from disk once.
    std::map<std::string, std::string> sources;
    for (const fs::path& list : FindLists(root / "pictures")) {
        const std::string name = list.lexically_relative(root).generic_string();
        std::string text;
        if (!ReadWholeFile(list.string(), &text)) {
            *error = SourceError{name, 0, "cannot be read"};
            return false;
        }
        std::vector<PictureOrder> orders;
        const std::string folder = list.parent_path().lexically_relative(root).generic_string();
        if (!ParsePictureManifest(text, name, folder, &orders, error)) return false;
        for (PictureOrder& order : orders) {
            Job job;
            job.baseFile = (root / order.source).string();
            auto found = sources.find(order.source);
            if (found == sources.end()) {
                std::string svg;
                if (!ReadWholeFile(job.baseFile, &svg)) {
                    *error = SourceError{name, order.line, "the source " + order.source + " cannot be read"};
                    return false;
                }
                found = sources.emplace(order.source, std::move(svg)).first;
            }
            std::string message;
            if (!PrepareSvgSource(found->second, order, &job.prepared, &message)) {
                *error = SourceError{name, order.line, order.source + ": " + message};
                return false;
            }
            // Everything the encoded bytes depend on. The output path counts only by its extension
            // and the cell grid not at all, so renaming a picture or changing its columns does not
            // draw it again.
            std::vector<std::string> parts{kRecipe, SvgRendererVersion(), job.prepared,
                                           std::to_string(order.width) + "x" + std::to_string(order.height),
                                           fs::path(order.path).extension().string()};
            // Starts with the source itself, whose text is already in the key, so a file that
            // refers to itself is not added again.
            std::set<fs::path> seen{fs::path(job.baseFile).lexically_normal()};
            AddReferencedTexts(job.baseFile, job.prepared, 0, &seen, &parts);
            job.key = PictureKey(parts);
            // The order is moved out last, because the key and the messages above still read from
            // it.
            job.order = std::move(order);
            jobs->push_back(std::move(job));
        }
    }
    return true;
}

// Called from several threads at once: it writes only to its own job and needs a scratch path no
// other job uses.
void Render(Job* job, const std::string& scratchFile) {
    std::vector<uint32_t> pixels;
    const PictureOrder& o = job->order;
    // Encoding is tried only after drawing succeeds. The fallback text matters because an empty
    // failure would count as success.
    if (RenderSvg(job->prepared, job->baseFile, o.width, o.height, &pixels, &job->failure) &&
        !EncodePicture(o.path, o.width, o.height, pixels, &job->bytes, scratchFile, &job->failure) &&
        job->failure.empty())
        job->failure = "the picture writer wrote nothing";
}

}  // namespace

bool RenderPictures(const std::string& contentFolder, const PictureBuildOptions& options,
                    std::vector<RenderedPicture>* pictures, SourceError* error) {
    std::vector<Job> jobs;
    if (!PrepareJobs(fs::path(contentFolder), &jobs, error)) return false;
    const PictureCache cache(options.cacheFolder);
    // Cached bytes are loaded before the threads start, so the threads only read this flag.
    for (Job& job : jobs) job.cached = cache.Find(job.key, &job.bytes);

    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to exactly one thread, and the vector does not
        // change size meanwhile, so the jobs themselves need no lock.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!jobs[i].cached) Render(&jobs[i], (fs::path(options.scratchFolder) / ("picture-" + std::to_string(i))).string());
        }
    };
    // The processor count may be reported as 0, hence the minimum of one.
    const unsigned count = std::max(1u, options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (unsigned t = 1; t < count; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    std::set<std::string> keys;
    for (Job& job : jobs) {
        // Looked at in list order after all threads have joined, so the same picture is reported
        // whichever thread failed first. Pictures before it are already in the result, and the
        // cache is not trimmed.
        if (!job.failure.empty()) {
            *error = SourceError{job.order.manifest, job.order.line, job.order.source + ": " + job.failure};
            return false;
        }
        if (!job.cached) cache.Store(job.key, job.bytes);
        keys.insert(job.key);
        RenderedPicture picture;
        picture.path = job.order.path;
        picture.bytes = std::move(job.bytes);
        picture.source = job.order.manifest;
        picture.line = job.order.line;
        picture.columns = job.order.columns;
        picture.rows = job.order.rows;
        picture.cached = job.cached;
        pictures->push_back(std::move(picture));
    }
    // Drops cached pictures that no list names any more. This comes after the loop because the set
    // of keys must be complete, or pictures still in use would go too.
    cache.KeepOnly(keys);
    return true;
}

}  // namespace content
