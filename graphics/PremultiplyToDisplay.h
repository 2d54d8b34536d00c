#pragma once
#include <cstdint>

class DDInterface;

// A straight-alpha ARGB word as the display's premultiplied word (the alpha kept on top): the
// form of the images' screen caches.
uint32_t PremultiplyToDisplay(uint32_t argb, const DDInterface& d);
