// Seeds for fuzz_layout_file: a small layout file with a settings layout, a screen with
// nested objects and an animation, and an image table.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/LayoutWriter.h"

using testing_support::ImageEntry;
using testing_support::LayoutFileContents;
using testing_support::LayoutNode;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    LayoutFileContents contents;
    // The settings layout gives the resolution as 1024 x 768, the same size as the rectangle of
    // the mnSeed screen below.
    LayoutNode main("Main", 0);
    main.Prop("_sNameGame", "Vorn").Prop("_iXRes", "1024").Prop("_iYRes", "768");
    contents.layouts.push_back({"Main", main});
    LayoutNode screen("mnSeed", 1);
    screen.Rect(0, 0, 1024, 768);
    LayoutNode button("btnGo", 1);
    // The suffix pulse ties these properties together, and _sAnimYet names it. Keys are given for
    // 1 and 3 out of the 3 in _iAniKey_pulse, which leaves a gap at 2. _sEffPlayed_pulse names the
    // child txtInner, so rename both together.
    button.Rect(10, 10, 100, 40)
        .Prop("_iAniKey_pulse", "3")
        .Prop("_iAniRate_pulse", "10")
        .Prop("_sAnimType_pulse", "PING_PONG")
        .Prop("_sAniKey_pulse_1", "s(1,1)")
        .Prop("_sAniKey_pulse_3", "s(1.2,1.2) r(10) c(200)")
        .Prop("_sAnimYet", "pulse")
        .Prop("_sEffPlayed_pulse", "txtInner");
    // The tree is joined from the inside out, each node being complete before its parent receives
    // it.
    button.Child(LayoutNode("txtInner", 1).Rect(12, 12, 20, 20));
    screen.Child(button);
    contents.layouts.push_back({"mnSeed", screen});
    contents.images = {ImageEntry{{"key", "imgA"}, {"path", "img\\a.png"}, {"preload", "1"}}};
    const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(contents);
    // The bytes become a string with a known length, so zero bytes inside the file are written
    // too.
    std::ofstream(std::filesystem::path(argv[1]) / "seed0.dtm", std::ios::binary)
        << std::string(bytes.begin(), bytes.end());
    return 0;
}
