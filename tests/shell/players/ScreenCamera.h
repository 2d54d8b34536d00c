#pragma once
// Photographs the headless game: each picture is the frame the game presents (drawn anew at
// the moment it is taken), written as a numbered PNG ("07-options.png") into one folder, and
// at the end a contact sheet of every picture with its name under it and an index of the
// files. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"

namespace screen_tour {

// One presented frame, 0x00RRGGBB pixels in rows without gaps.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class ScreenCamera {
public:
    explicit ScreenCamera(std::string folder) : mFolder(std::move(folder)) {}

    // Draws the game's whole frame now and returns it (empty when nothing was presented).
    static Frame Grab(testing_support::GameHarness& game);
    // Grab, then Write. A name is written once; false when it was taken before or the file
    // could not be written.
    bool Take(testing_support::GameHarness& game, const std::string& name);
    // Writes a frame grabbed earlier under the name.
    bool Write(const std::string& name, const Frame& frame);
    bool Has(const std::string& name) const;

    // "contact.png": every picture at a quarter of its size in rows of six, in the order
    // taken, each with its name under it in the game's text font; and "index.txt", one line a
    // picture ("07-options.png options"). Needs the game's services (a harness alive).
    bool WriteContactSheet();

    const std::vector<std::string>& Names() const { return mNames; }
    const std::vector<std::string>& Files() const { return mFiles; }

private:
    std::string mFolder;
    std::vector<std::string> mNames;
    std::vector<std::string> mFiles;
    std::vector<Frame> mThumbnails;
};

}  // namespace screen_tour
