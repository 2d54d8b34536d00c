// Effect files (.eff) from the fuzzer: decoded, loaded with a keyed image, started in a small
// pool, run for a while and drawn into a small picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "tests/support/QuietGuiServices.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/tables/ImageTable.h"

namespace {

// Every image path gives a 4 x 4 picture; nothing else is asked of the services here.
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietGuiServices services(64, 64, 4, 4);
    SetGuiServices(&services);
    SetImageTable({{"spark", "fuzz\\spark.png", false, 1, 1}, {"star", "fuzz\\star.png", false, 1, 1}});
    CEmmiterPool pool;
    pool.Create(64, 4);
    {
        CEmmiterEffect effect(&pool);
        effect.LoadEffectData(data, size);
        effect.Start({32, 32});
        MemoryImage target;
        target.Create(64, 64);
        Graphics g(&target);
        for (int tick = 0; tick < 120; ++tick) {
            pool.Update();
            if (tick % 40 == 39) pool.Draw(&g);
        }
    }
    ClearImageTable();
    return 0;
}
