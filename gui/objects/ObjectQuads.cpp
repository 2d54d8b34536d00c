/*
 * Finds fonts by name and sets clamped drawing colours for the object classes.
 */
#include "gui/objects/ObjectQuads.h"

#include "gui/GuiServices.h"

Font* FontByResourceName(const std::string& name) {
    if (name.empty() || !HasGuiServices()) return nullptr;
    return Services().GetFont(name);
}

namespace {

// 64 bits hold both the signed alpha and the unsigned colours: -20 becomes 0, 300 becomes 255.
uint8_t Channel(int64_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void SetObjectColor(Graphics* g, int32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    g->SetColorARGB(Channel(alpha), Channel(red), Channel(green), Channel(blue));
}
