#pragma once
// The pictures the prototype database fetches when it loads the common data and an episode,
// in about the order it fetches them, found by reading the lists and files it reads: each
// value of a prototype's files that names a picture file, the trophies' numbered photos, the
// misc, order and common pictures and the episode's dishes. A hint for decoding ahead of the
// load: a path listed but never fetched costs only time, one missed the loader decodes itself.
// Thread rule: any thread (it reads files through its own buffers, not the INI cache).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> ListStartupPictures(int32_t episode);

// Appends the pictures of the prototypes a prototype list names, list and files read as the
// list's load reads them.
void CollectProtoListPictures(const std::string& list, std::vector<std::string>& pictures);

// Appends the values of INI text that name picture files (ending in .tga, .png, .jpg, .jpeg
// or .bmp in any letter case), in text order.
void CollectPictureValues(std::string_view text, std::vector<std::string>& pictures);
