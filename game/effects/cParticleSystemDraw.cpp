// Drawing of the game's particles and the sway tables.
#include <cmath>

#include "game/effects/cParticleSystem.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Matrix3.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/context/Transform2D.h"

namespace {
// Both tables hold zeros until InitParticleWaveTables has run, and sway has no effect until then.
float gSine[1024];
float gCosine[1024];
// Rounds and limits to 0..255; NaN fails the first comparison and gives 0.
int32_t Channel(float v) { return v >= 0.0f ? (v <= 255.0f ? int32_t(std::lround(v)) : 255) : 0; }
}  // namespace

void InitParticleWaveTables() {
    for (int i = 0; i < 1024; ++i) {
        gSine[i] = float(std::sin(i * 2 * 3.14159 / 1024));
        gCosine[i] = float(std::cos(i * 2 * 3.14159 / 1024));
    }
}

// The mask wraps any index into the table: 1024 reads entry 0 and -1 reads entry 1023.
float ParticleSine(int32_t index) { return gSine[index & 1023]; }

// Draws one picture with the looks its preset gives for this age. Matrix drawing takes precedence
// over scaled drawing, and scaled over plain.
void cParticleSystem::DrawOne(Graphics* g, const cParticlePreset& pre, uint16_t flags, float x, float y,
                              float angle, float red, float green, float blue, int32_t age, int32_t lifetime) {
    MemoryImage* image = pre.image;
    if (image == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
    const cParticleKey k = pre.KeyAt(age, lifetime);
    g->SetDrawMode((flags & kPresetAdditive) != 0 ? 1 : 0);
    if ((flags & kPresetTinted) != 0) {
        g->SetTintImages(true);
        // The key's colours run to 255 and the particle's factors to 1, so the factors can only
        // darken; alpha comes from the key alone.
        g->SetColor(RgbaColor(Channel(k.red * red), Channel(k.green * green), Channel(k.blue * blue),
                              Channel(k.alpha)));
    } else {
        g->SetTintImages(false);
    }
    const int32_t cellHeight = image->GetCellHeight();
    const int32_t rows = cellHeight > 0 ? image->GetHeight() / cellHeight : 1;
    // The cell rows play once over the life: with 4 rows, age 500 of 1000 shows row 2. At age 1000
    // the result would be 4, which the next line limits to row 3.
    int32_t frame = lifetime > 0 ? int32_t(int64_t(rows) * std::max(age, 0) / lifetime) : 0;
    frame = std::min(frame, rows - 1);
    const float turn = angle + k.rotation;
    if ((flags & kPresetMatrix) != 0) {
        Matrix3 m;
        m.Scale(float(image->GetWidth()) * pre.imageScale.x, float(image->GetHeight()) * pre.imageScale.y);
        m.Rotate(turn);
        m.Scale(k.scale, k.scale);
        g->DrawImageMatrix(image, m, x, y);
    } else if ((flags & kPresetScaled) != 0) {
        Transform2D t;
        t.Scale(k.scale, k.scale);
        if ((flags & kPresetRotated) != 0) t.Rotate(turn);
        g->DrawImageCellTransformed(image, x + mDrawX, y + mDrawY, 0, frame, t);
    } else {
        // Half a cell is taken off to centre the picture on the particle, and the rotated draw
        // turns about that same middle.
        const float left = x + mDrawX - float(image->GetCellWidth() / 2);
        const float top = y + mDrawY - float(cellHeight / 2);
        if ((flags & kPresetRotated) != 0)
            g->DrawImageCellRotated(image, left, top, 0, frame, turn, image->GetCellWidth() / 2, cellHeight / 2);
        else
            g->DrawImageCell(image, int32_t(left), int32_t(top), 0, frame);
    }
}

void cParticleSystem::Draw(Graphics* g) {
    for (const cParticle* p = mHead; p != nullptr; p = p->next) {
        // The particle's own flags: a non-zero start angle turns it.
        DrawOne(g, *p->preset, p->flags, p->x, p->y, p->angle, p->red, p->green, p->blue, p->age, p->lifetime);
    }
    // Heads are drawn over the particles, with the emitter's age and duration as their life. A
    // burst or endless emitter has no positive duration, so its head keeps the start key and the
    // first row.
    for (const cParticleEmitter& e : mEmitters)
        if (e.active && e.headPreset != nullptr)
            DrawOne(g, *e.headPreset, e.headPreset->flags, e.x, e.y, 0.0f, 1.0f, 1.0f, 1.0f, e.age, e.duration);
    // Puts draw mode and tinting back for whatever is drawn next; the colour is left as last set.
    g->SetDrawMode(0);
    g->SetTintImages(false);
}
