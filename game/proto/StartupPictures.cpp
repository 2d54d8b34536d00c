/*
 * Predicts which pictures a start-up will need by scanning the text of its data files, without
 * loading a picture. Prototype lists lead to prototype files, and values in those files that look
 * like picture names are collected. Pictures whose paths are built in code, such as trophy photos
 * and order images, are added separately. Everything is appended to one vector in the order of the
 * steps, and duplicates are kept.
 */
#include "game/proto/StartupPictures.h"

#include <iterator>
#include <limits>

#include "game/proto/CommonImageList.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cMenuProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cTrophyProto.h"
#include "gui/data/GameFile.h"
#include "gui/data/IniText.h"
#include "gui/data/ProfileRecords.h"

namespace {

// The longest value the INI readers of the loaders return.
constexpr int kMaxValueLength = 511;

// An unreadable file gives an empty text, so it adds no pictures and the scan goes on.
std::string ReadText(const std::string& path) {
    sFileBuffer file;
    file.path = path;
    if (!LoadFileBuffer(file)) return {};
    return std::string(file.data.begin(), file.data.end());
}

std::string ValueOf(std::string_view text, const std::string& section, const std::string& key) {
    std::string value;
    IniLookup(text, section, key, value, kMaxValueLength);
    return value;
}

// The length test counts the dot, so an ending may have up to four letters: ".jpeg" is 5 long and
// passes. Just A to Z are lowered, which keeps the result independent of the locale.
bool NamesPicture(std::string_view value) {
    const size_t dot = value.rfind('.');
    if (dot == std::string_view::npos || value.size() - dot > 5) return false;
    std::string ending;
    for (char c : value.substr(dot + 1)) ending += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return ending == "tga" || ending == "png" || ending == "jpg" || ending == "jpeg" || ending == "bmp";
}

void AddFile(const std::string& path, std::vector<std::string>& pictures) {
    CollectPictureValues(ReadText(path), pictures);
}

// The trophy list's numbered photos: one set per section "0", "1", ... that has an "x".
void AddTrophies(const std::string& path, std::vector<std::string>& pictures) {
    const std::string text = ReadText(path);
    for (int i = 0; i < kTrophyCount; ++i) {
        // The first section without an "x" ends the list, so later numbers after a gap are not
        // looked at.
        if (ValueOf(text, std::to_string(i), "x").empty()) break;
        for (std::string& picture : TrophyPicturePaths(i)) pictures.push_back(std::move(picture));
    }
}

}  // namespace

// Each section of the list describes one prototype by "type" and "path". The type decides which
// files are read and whether pictures named in code have to be added.
void CollectProtoListPictures(const std::string& list, std::vector<std::string>& pictures) {
    const std::string text = ReadText(list);
    std::vector<std::string> names;
    IniListSections(text, names, std::numeric_limits<int>::max());
    for (const std::string& name : names) {
        const std::string type = ValueOf(text, name, "type");
        const std::string path = ValueOf(text, name, "path");
        if (type == "customer") {
            // A customer's path is only a stem: each ending is appended to it to name one of the
            // customer's files.
            for (const char* ending : kCustomerFileEndings) AddFile(path + ending, pictures);
        } else {
            AddFile(path, pictures);
        }
        if (type == "trophy") AddTrophies(path, pictures);
        if (type == "mini_menu")
            pictures.insert(pictures.end(), std::begin(cMenuProto::kPictures), std::end(cMenuProto::kPictures));
    }
}

void CollectPictureValues(std::string_view text, std::vector<std::string>& pictures) {
    // The search goes on right after each '=', whatever the key or section, so new picture keys
    // are found without a change here.
    for (size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1)) {
        const std::string_view value = IniValueAt(text, at + 1);
        // Values longer than the loaders can return are skipped, since a loader would not see the
        // same path.
        if (value.size() <= static_cast<size_t>(kMaxValueLength) && NamesPicture(value))
            pictures.emplace_back(value);
    }
}

std::vector<std::string> ListStartupPictures(int32_t episode) {
    std::vector<std::string> pictures;
    CollectProtoListPictures(kCommonProtoList, pictures);
    AddFile(kCookProtoFile, pictures);
    AddFile(kMiscItemFile, pictures);
    for (int32_t kind = 0; kind < kOrderImageCount; ++kind) pictures.push_back(OrderImagePath(kind));
    for (const CommonImageFile& file : CommonImageFiles()) {
        // Compared as text, because comparing the two char pointers would compare addresses. The
        // money file is scanned at the marker's place to keep the load order; other entries with 0
        // cells are skipped.
        if (std::string_view(file.path) == kMoneyAnimMarker) {
            AddFile(kMoneyAnimFile, pictures);
        } else if (file.cells != 0) {
            pictures.emplace_back(file.path);
        }
    }
    // The episode's own data follows the common data, so the shared pictures come first in the
    // result.
    CollectProtoListPictures(EpisodeProtoListPath(episode), pictures);
    AddFile(EpisodeMenuPath(episode), pictures);
    return pictures;
}
