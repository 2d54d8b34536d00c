#pragma once
// Telling the picture classes apart on every draw: an image of exactly one of the two classes
// (every picture the game loads is one) is told by its type information alone, which costs
// less than a cast; other classes still go through the cast.
#include <typeinfo>

#include "graphics/display/DDImage.h"

inline MemoryImage* MemoryImageOf(Image* image) {
    if (image == nullptr) return nullptr;
    const std::type_info& type = typeid(*image);
    if (type == typeid(DDImage)) return static_cast<DDImage*>(image);
    if (type == typeid(MemoryImage)) return static_cast<MemoryImage*>(image);
    return dynamic_cast<MemoryImage*>(image);
}

inline const DDImage* SurfaceImageOf(const Image* image) {
    if (image == nullptr) return nullptr;
    const std::type_info& type = typeid(*image);
    if (type == typeid(DDImage)) return static_cast<const DDImage*>(image);
    if (type == typeid(MemoryImage)) return nullptr;
    return dynamic_cast<const DDImage*>(image);
}

inline DDImage* SurfaceImageOf(Image* image) {
    return const_cast<DDImage*>(SurfaceImageOf(static_cast<const Image*>(image)));
}
