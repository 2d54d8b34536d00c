// The menus' particle pool at its full 4000 particles, updated and drawn at 1024 x 768, beside
// drawing the same sprites at the same places straight through the drawing context in the
// same run. The ratio is pool time over direct time: the pool's bookkeeping should cost little
// beside the drawing.
//   bench_particles [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/context/Transform2D.h"
#include "gui/GuiServices.h"
#include "tests/support/QuietGuiServices.h"
#include "gui/math/GameRandom.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/tables/ImageTable.h"

#include "bench/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every image is the benchmark's 16 x 16 sprite.
class SpriteServices : public QuietGuiServices {
public:
    SpriteServices() : QuietGuiServices(1024, 768, 16, 16) {}
    MemoryImage* LoadImage(const std::string&) override {
        auto* image = new MemoryImage();
        const std::vector<uint32_t> pixels = bench::MakeSprite(16, 16);
        image->Create(16, 16);
        image->SetBits(pixels.data(), 16, 16, true);
        return image;
    }
};

// Two emitters over the whole screen: plain sprites and scaled, turned, additive ones. Long
// lives keep the pool full once it has filled.
std::vector<CEmmiterRecord> FullScreenEffect() {
    CEmmiterRecord plain;
    plain.rate = 100000;
    plain.emitterLife = 1000.0f;
    plain.particleLife = 1000.0f;
    plain.middlePoint = 0.5f;
    plain.middle.alpha = 128;
    plain.positionShape = {kShapeBox, 0, 0, 1024, 768};
    plain.velocityShape = {kShapeBox, -0.5f, -0.5f, 0.5f, 0.5f};
    plain.imageName = "bench\\spark.png";
    CEmmiterRecord turned = plain;
    turned.flags = kParticleRotate | kParticleScale | kParticleAdditive;
    turned.end = {1.5f, 3.0f, 255, 200, 100, 64};
    return {plain, turned};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    SpriteServices services;
    SetGuiServices(&services);
    SetImageTable({{"spark", "bench\\spark.png", false, 1, 1}});
    SeedRandom(1);
    gEmmiterPool.Create(4000, 300);
    CEmmiterEffect effect;
    const std::vector<uint8_t> bytes = WriteEffectFile(FullScreenEffect());
    effect.LoadEffectData(bytes.data(), bytes.size());
    effect.Start({0, 0});
    for (int i = 0; i < 5 && gEmmiterPool.ActiveParticleCount() < 4000; ++i) gEmmiterPool.Update();
    std::printf("particles alive: %zu\n", gEmmiterPool.ActiveParticleCount());

    MemoryImage target;
    target.Create(1024, 768);
    Graphics g(&target);

    // The direct path: the same sprites with the same colours and transforms, no pool.
    struct Sprite {
        float x, y, scale, angle;
        RgbaColor color;
        bool transformed, additive;
    };
    std::vector<Sprite> sprites;
    for (const CEmmiterParticle* p = gEmmiterPool.FirstActive(); p != nullptr; p = p->next) {
        const float t = 1.0f - p->lifeRemaining / p->lifeTotal;
        const CEmmiterState s = LerpParticleState(*p->record, t);
        sprites.push_back({p->position.x, p->position.y, s.scale, s.angle,
                           RgbaColor(int32_t(s.red), int32_t(s.green), int32_t(s.blue), int32_t(s.alpha)),
                           (p->flags & (kParticleScale | kParticleRotate)) != 0, (p->flags & kParticleAdditive) != 0});
    }
    MemoryImage* image = effect.GetImages()[0];

    double poolSeconds = 1e30, directSeconds = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        gEmmiterPool.Update();
        gEmmiterPool.Draw(&g);
        poolSeconds = std::min(poolSeconds, std::chrono::duration<double>(Clock::now() - start).count());

        start = Clock::now();
        g.SetTintImages(true);
        for (const Sprite& s : sprites) {
            if (s.additive) g.SetDrawMode(1);
            g.SetColor(s.color);
            if (s.transformed) {
                Transform2D transform;
                transform.Scale(s.scale, s.scale);
                transform.Rotate(s.angle);
                g.DrawImageCellTransformed(image, s.x, s.y, 0, 0, transform);
            } else {
                g.DrawImageCellAtFloat(image, s.x - 8.0f, s.y - 8.0f, 0, 0, false);
            }
            if (s.additive) g.SetDrawMode(0);
        }
        g.SetTintImages(false);
        directSeconds = std::min(directSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::printf("pool update + draw: %.3f ms   direct draw: %.3f ms   ratio %.3f\n", poolSeconds * 1e3,
                directSeconds * 1e3, poolSeconds / directSeconds);
    gEmmiterPool.Release();
    ClearImageTable();
    SetGuiServices(nullptr);
    return 0;
}
