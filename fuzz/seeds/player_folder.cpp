// Seeds for fuzz_player_folder: a whole folder (two players, a table of two scores, one data
// record) made by the game's own encoders, the same with the profile file cut in its last
// record, and one with the profile file a folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/data/ProfileRecords.h"

namespace {

// Sizes the buffer for the header and two records first, since the encoders write straight into
// it: record i starts at kProfileHeaderSize + i * kProfileRecordSize. The count in the header, the
// factor 2 in the size and the loop limit must change together. The current name is that of the
// second record.
std::vector<uint8_t> Profiles() {
    std::vector<uint8_t> bytes(kProfileHeaderSize + 2 * kProfileRecordSize);
    sProfileFileHeader header;
    header.count = 2;
    SetName(header.currentName, u"Bert", kMaxNameLength);
    EncodeProfileHeader(header, bytes.data());
    const char16_t* names[] = {u"Ann", u"Bert"};
    for (size_t i = 0; i < 2; ++i) {
        sProfile profile;
        SetName(profile.name, names[i], kMaxNameLength);
        profile.money = 500;
        EncodeProfile(profile, bytes.data() + kProfileHeaderSize + i * kProfileRecordSize);
    }
    return bytes;
}

// The buffer has the full score file size and starts as zeros. Two entries are encoded at its
// front, highest score first, and the rest stays zero.
std::vector<uint8_t> Scores() {
    std::vector<uint8_t> bytes(kScoreFileSize);
    const uint32_t scores[] = {900, 300};
    for (size_t i = 0; i < 2; ++i) {
        sScoreEntry entry;
        SetName(entry.name, i == 0 ? u"Ann" : u"Bert", kMaxNameLength);
        entry.score = scores[i];
        EncodeScoreEntry(entry, bytes.data() + i * kScoreEntrySize);
    }
    return bytes;
}

// Writes three kind bytes, the sizes of data and profiles as 16 bits each with the low byte first,
// then the three parts in that order. A size of 300 becomes 2C 01. The scores need no size because
// they run to the end of the input. Data and profiles must stay below 65536 bytes, or the upper
// bits of their size are lost.
void WriteInput(const std::filesystem::path& path, const uint8_t kinds[3], const std::vector<uint8_t>& data,
                const std::vector<uint8_t>& profiles, const std::vector<uint8_t>& scores) {
    std::vector<uint8_t> input = {kinds[0], kinds[1], kinds[2], uint8_t(data.size()), uint8_t(data.size() >> 8),
                                  uint8_t(profiles.size()), uint8_t(profiles.size() >> 8)};
    for (const std::vector<uint8_t>* part : {&data, &profiles, &scores}) input.insert(input.end(), part->begin(), part->end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    const std::vector<uint8_t> data(kDataRecordSize, 7);
    const std::vector<uint8_t> profiles = Profiles();
    // Drops the last 100 bytes while the header still counts two profiles. WriteInput stores the
    // shortened size, so the scores still begin where a reader expects them.
    const std::vector<uint8_t> cut(profiles.begin(), profiles.end() - 100);
    const uint8_t files[3] = {1, 1, 1};
    // The middle kind belongs to the profile file, and 2 makes it a folder. That seed therefore
    // passes an empty profile part, stored with size 0.
    const uint8_t profileFolder[3] = {1, 2, 1};
    WriteInput(folder / "seed-whole", files, data, profiles, Scores());
    WriteInput(folder / "seed-cut", files, data, cut, Scores());
    WriteInput(folder / "seed-folder", profileFolder, data, {}, Scores());
    return 0;
}
