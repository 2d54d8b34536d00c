// The content builder: walks the content folder and compiles each kind of source.
#include "tools/content/ContentBuilder.h"
#include "tools/content/Effects.h"
#include "tools/content/WorldMaps.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/PakWriter.h"
#include "tools/content/LayoutBinary.h"
#include "tools/content/LayoutText.h"
#include "tools/content/SvgPictures.h"
#include "tools/content/TextTable.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// Files under a folder with the extension (any when empty), sorted by relative path.
std::vector<fs::path> ListFiles(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder gives an empty list and no error, so a content tree without, say, a text
    // folder still builds.
    if (!fs::is_directory(folder, ec)) return files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (extension.empty() || it->path().extension() == extension) files.push_back(it->path());
    }
    // Directory iteration has no promised order. Sorting fixes the order in which sources are
    // compiled, and so which of two clashing files is reported as the second.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Relative(const fs::path& path, const fs::path& base) { return path.lexically_relative(base).generic_string(); }

bool Add(BuiltSet* files, const std::string& path, BuiltFile file, SourceError* error, int line) {
    // The source is copied first because file is moved into the map below, and the errors still
    // need its name.
    const std::string source = file.source;
    // rfind with position 0 only matches at the start, so this is a prefix test. Two dots are
    // refused anywhere in the path, even inside a name: "data/a..b.txt" fails as "data/../x" does.
    if (path.rfind("data/", 0) != 0 || path.find("..") != std::string::npos || path.find('\\') != std::string::npos) {
        *error = SourceError{source, line, "an output path must lie under data/ and use '/': \"" + path + "\""};
        return false;
    }
    // emplace never replaces an entry. On a clash the first file stays, and its source is what the
    // message names as the earlier maker.
    auto [it, added] = files->emplace(path, std::move(file));
    if (!added) {
        *error = SourceError{source, line, "\"" + path + "\" is already made from " + it->second.source};
        return false;
    }
    return true;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Gathers every layout source into one LayoutSet before writing, since they all end in a single
// output file. Checks that need the whole set, such as unique names, therefore come after the
// loop.
bool BuildLayouts(const fs::path& root, BuiltSet* files, BuildCounts* counts, SourceError* error) {
    const fs::path folder = root / "layouts";
    LayoutSet set;
    bool haveTable = false;
    for (const fs::path& file : ListFiles(folder, ".txt")) {
        const std::string name = Relative(file, root);
        std::string text;
        if (!ReadWholeFile(file.string(), &text)) {
            *error = SourceError{name, 0, "cannot be read"};
            return false;
        }
        // The file name alone decides this, at any depth under layouts, so no layout can be kept
        // in a file called images.txt.
        if (file.filename() == "images.txt") {
            if (!ParseImageTableText(text, name, &set.images, error)) return false;
            haveTable = true;
            continue;
        }
        Layout layout;
        if (!ParseLayoutText(text, name, &layout, error)) return false;
        set.layouts.push_back(std::move(layout));
    }
    // With neither layouts nor an image table no data.dtm is made. An image table alone is enough
    // to write one.
    if (set.layouts.empty() && !haveTable) return true;
    // The directory lists layouts by name, so the dump tool's files compile to the same bytes.
    std::stable_sort(set.layouts.begin(), set.layouts.end(),
                     [](const Layout& a, const Layout& b) { return a.name < b.name; });
    // After the sort equal names are neighbours, so comparing each with the one before finds every
    // duplicate.
    for (size_t i = 1; i < set.layouts.size(); ++i) {
        if (set.layouts[i].name == set.layouts[i - 1].name) {
            *error = SourceError{"layouts", 0, "two layouts are named \"" + set.layouts[i].name + "\""};
            return false;
        }
    }
    BuiltFile out;
    out.source = "layouts/";
    std::string message;
    if (!WriteLayoutFile(set, &out.bytes, &message)) {
        *error = SourceError{"layouts", 0, message};
        return false;
    }
    counts->layouts = set.layouts.size();
    return Add(files, "data/data.dtm", std::move(out), error, 0);
}

bool BuildTexts(const fs::path& root, BuiltSet* files, BuildCounts* counts, SourceError* error) {
    for (const fs::path& file : ListFiles(root / "text", ".txt")) {
        BuiltFile out;
        out.source = Relative(file, root);
        std::string text;
        if (!ReadWholeFile(file.string(), &text)) {
            *error = SourceError{out.source, 0, "cannot be read"};
            return false;
        }
        if (!CompileTextTable(text, out.source, &out.bytes, error)) return false;
        // Only the file name goes into the output path, so subfolders of text are flattened:
        // text/a/x.txt and text/b/x.txt both become data/x.txt, and Add rejects the second.
        if (!Add(files, "data/" + file.filename().string(), std::move(out), error, 0)) return false;
        ++counts->texts;
    }
    return true;
}

bool BuildPictures(const fs::path& root, const PictureBuildOptions& options, BuiltSet* files, BuildCounts* counts,
                   SourceError* error) {
    std::vector<RenderedPicture> pictures;
    if (!RenderPictures(root.string(), options, &pictures, error)) return false;
    for (RenderedPicture& picture : pictures) {
        BuiltFile out;
        out.source = picture.source;
        out.columns = picture.columns;
        out.rows = picture.rows;
        // Only the bytes are moved out of the picture; its path, line and cached mark are still
        // read below.
        out.bytes = std::move(picture.bytes);
        // The output path comes from the picture list, so Add gets the list's line to point at
        // when the path is bad or taken.
        if (!Add(files, picture.path, std::move(out), error, picture.line)) return false;
        ++counts->pictures;
        if (!picture.cached) ++counts->picturesDrawn;
    }
    return true;
}

bool CopyPlainFiles(const fs::path& root, BuiltSet* files, BuildCounts* counts, SourceError* error) {
    // The empty extension takes every file. Paths are made relative to root, not to root/data, so
    // they already start with "data/" as Add demands.
    for (const fs::path& file : ListFiles(root / "data", "")) {
        BuiltFile out;
        out.source = Relative(file, root);
        std::string text;
        if (!ReadWholeFile(file.string(), &text)) {
            *error = SourceError{out.source, 0, "cannot be read"};
            return false;
        }
        out.bytes = Bytes(text);
        // Add takes the path by reference and the file by value, so passing out.source itself
        // would hand over a string just emptied by the move.
        const std::string path = out.source;
        if (!Add(files, path, std::move(out), error, 0)) return false;
        ++counts->copies;
    }
    return true;
}

bool IsTga(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // tolower is undefined for negative values, hence the unsigned char. "A.TGA" counts as a TGA
    // picture too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".tga";
}

// The result of creating the folder is not looked at: if it failed, the stream does not open and
// the final test returns false. Flushing before that test brings out write errors still held in
// the buffer.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace

// The returned functions hold a reference to files, not a copy, so the set must outlive them and
// sees later changes.
DataAccess AccessBuiltSet(const BuiltSet& files) {
    auto find = [&files](const std::string& path) -> const BuiltFile* {
        std::string key = path;
        std::replace(key.begin(), key.end(), '\\', '/');
        // The map is ordered by exact spelling, so a lookup that ignores case cannot use its find
        // and walks all entries instead.
        for (const auto& [name, file] : files) {
            if (name.size() == key.size() &&
                std::equal(name.begin(), name.end(), key.begin(),
                           [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
                return &file;
        }
        return nullptr;
    };
    DataAccess access;
    access.read = [find](const std::string& path, std::string* bytes) {
        const BuiltFile* file = find(path);
        if (file != nullptr) bytes->assign(file->bytes.begin(), file->bytes.end());
        return file != nullptr;
    };
    access.cells = [find](const std::string& path, int* columns, int* rows) {
        const BuiltFile* file = find(path);
        // Zero columns marks a file that is not a drawn picture. The outputs are then left
        // untouched.
        if (file == nullptr || file->columns == 0) return false;
        *columns = file->columns;
        *rows = file->rows;
        return true;
    };
    return access;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
    // Binary mode matters because plain data files are read through here as well and must keep
    // their exact bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool BuildContent(const std::string& contentFolder, const std::string& scratchFolder, BuiltSet* files,
                  BuildCounts* counts, SourceError* error) {
    PictureBuildOptions options;
    options.scratchFolder = scratchFolder;
    return BuildContent(contentFolder, options, files, counts, error);
}

bool BuildContent(const std::string& contentFolder, const PictureBuildOptions& options, BuiltSet* files,
                  BuildCounts* counts, SourceError* error) {
    const fs::path root(contentFolder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        *error = SourceError{contentFolder, 0, "no such content folder"};
        return false;
    }
    // Cleared only once the folder is known to exist, so a wrong folder name leaves the caller's
    // set as it was.
    files->clear();
    *counts = BuildCounts{};
    // The chain stops at the first step that fails, with that step's error and a partly filled
    // set. Later steps lose path clashes: an effect whose output was already copied from data/ is
    // the one reported.
    return BuildLayouts(root, files, counts, error) && BuildTexts(root, files, counts, error) &&
           BuildPictures(root, options, files, counts, error) &&
           CopyPlainFiles(root, files, counts, error) && BuildEffects(root, files, error) &&
           BuildWorldMaps(contentFolder, files, error);
}

bool WriteGameFolder(const BuiltSet& files, const std::string& gameFolder, std::string* error) {
    const fs::path game(gameFolder);
    std::error_code ec;
    // Removing a folder that does not exist is not an error, so a first build into a new game
    // folder passes.
    fs::remove_all(game / "data", ec);
    if (ec) {
        *error = "cannot empty " + (game / "data").string() + ": " + ec.message();
        return false;
    }
    fs::create_directories(game, ec);
    std::vector<PakWriterEntry> entries;
    for (const auto& [path, file] : files) {
        if (IsTga(path)) {
            if (!WriteFile(game / path, file.bytes)) {
                *error = "cannot write " + (game / path).string();
                return false;
            }
            continue;
        }
        PakWriterEntry entry;
        entry.name = path;
        // Archive names use backslashes: "data/data.dtm" is stored as "data\data.dtm".
        std::replace(entry.name.begin(), entry.name.end(), '/', '\\');
        entry.data.assign(file.bytes.begin(), file.bytes.end());
        entry.time = PakFileTime{};  // no build time inside: the same bytes every build
        entries.push_back(std::move(entry));
    }
    // Written last, so a picture that cannot be written returns before main.pak is touched.
    return WritePakArchive((game / "main.pak").string(), entries, error);
}

}  // namespace content
