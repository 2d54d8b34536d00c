// Seeds for fuzz_midi_file: a two-track score with tempo, metre, running status and a pitch
// bend, and a one-track file of format 0.
#include <filesystem>
#include <fstream>

#include "tests/support/MidiTestWriter.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    using namespace midi_test;
    const std::string two = File({{{0, Tempo(400000)}, {0, Metre(3, 2)}, {1440, EndOfTrack()}},
                                  {{0, Bytes({0xC0, 11})},
                                   {0, Bytes({0x90, 60, 100})},
                                   {240, Bytes({64, 90})},
                                   {240, Bytes({0xE0, 0, 80})},
                                   {480, Bytes({0x80, 60, 0})},
                                   {0, Bytes({0x80, 64, 0})},
                                   {480, EndOfTrack()}}});
    const std::string one = File({{{0, Metre(6, 3)}, {0, Bytes({0x99, 42, 80})}, {720, Bytes({0x89, 42, 0})}}}, 240, 0);
    std::ofstream(std::filesystem::path(argv[1]) / "two_tracks.mid", std::ios::binary) << two;
    std::ofstream(std::filesystem::path(argv[1]) / "format0.mid", std::ios::binary) << one;
    return 0;
}
