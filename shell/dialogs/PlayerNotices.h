#pragma once
// What the player is told about the player files: at start, a folder that cannot take the
// game's saves and each file that could not be read whole (what was read, what was lost,
// where the original is kept); during play, a save that failed. Texts come from the text table
// ("{folder}", "{file}" and "{count}" filled in). Thread rule: main thread only.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/data/PlayerFolder.h"

struct sNotice {
    std::u16string title;
    std::u16string message;
    bool operator==(const sNotice&) const = default;
};

// The text with every "{name}" mark replaced by its value.
std::u16string FillMarks(std::u16string text,
                         std::initializer_list<std::pair<std::u16string_view, std::u16string>> marks);

// Nothing for a usable folder whose files were whole or missing; else one notice for the
// folder and one for each damaged file, in the order the files are read.
std::vector<sNotice> StartNotices(const sPlayerFolderCheck& check);
// A save that failed; playerFile is the path of the file that was to be written ("" when
// there was no folder for it).
sNotice SaveFailedNotice(const std::string& playerFile);
