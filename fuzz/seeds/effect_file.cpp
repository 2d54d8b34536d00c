// Seeds for fuzz_effect_file: an effect with a record of every shape kind and every flag.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/particles/CEmmiterRecord.h"

// Builds six emitter records, one for each shape kind from 0 to 5, and writes them to one file,
// then writes a single record to another.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::vector<CEmmiterRecord> records;
    // Indexed by shape kind, so it needs one entry for each pass of the loop below.
    const uint32_t flags[] = {kParticleRotate | kParticleScale, kParticleAdditive, kParticleToCentre,
                              kParticleFromCentre, 0, kParticleScale};
    for (int32_t kind = 0; kind <= 5; ++kind) {
        CEmmiterRecord r;
        r.flags = flags[kind];
        // Rates run from 50 for kind 0 to 250 for kind 5.
        r.rate = 50 + 40 * kind;
        r.emitterLife = 0.3f;
        r.particleLife = 0.4f;
        r.repeats = kind % 2;
        r.middlePoint = 0.5f;
        r.accelerationY = 0.05f;
        r.positionShape = {kind, 0, 0, 10, 5, 3, 4, 5, 6, 8, 4};
        r.velocityShape = {kShapeBox, -1, -1, 1, 1};
        // Odd kinds name a picture with a backslash path, even kinds a bare file name.
        r.imageName = kind % 2 ? "data\\effect\\spark.png" : "star.png";
        records.push_back(r);
    }
    const std::vector<uint8_t> whole = WriteEffectFile(records);
    // Record 4 is the one with no flags set; its rate is 210 and its repeats 0.
    const std::vector<uint8_t> one = WriteEffectFile({records[4]});
    std::ofstream(std::filesystem::path(argv[1]) / "all.eff", std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size()));
    std::ofstream(std::filesystem::path(argv[1]) / "one.eff", std::ios::binary)
        .write(reinterpret_cast<const char*>(one.data()), std::streamsize(one.size()));
    return 0;
}
