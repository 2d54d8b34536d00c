#pragma once
// Where a person (or a test) can check that an object is drawn at its corners in its colours:
// for an object at rest that shows a picture, a point of its quad where every cel it can show
// is flat and opaque in the picture, with the colour each of those cels gives there.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/objects/sObj.h"

class MemoryImage;

struct GalleryProbe {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    // 0xRRGGBB, one per cel given (the object's tint applied).
    std::vector<uint32_t> colors;
};

// The probe of an axis-aligned quad showing the given cels (columns, row 1) of the picture;
// false when the picture has no spot flat in all of them away from the quad's middle (where
// captions go) or when a later object of the list is drawn over the spot.
bool FindProbe(const sObjList& objects, size_t index, MemoryImage* picture,
               const std::vector<int32_t>& columns, GalleryProbe& probe);

// The probes of the list's objects at rest: plain sprites, buttons (normal, hover and pressed
// cels) and check boxes (unchecked and checked cels).
std::vector<GalleryProbe> FindProbes(const sObjList& objects);

// A point covered by none of the objects but the root and a full-window background sprite.
bool FindBackgroundPoint(const sObjList& objects, int32_t width, int32_t height, int32_t& x,
                         int32_t& y);

// "probe NAME X Y RRGGBB ..." as the gallery reports it.
std::string ProbeLine(const std::string& prefix, const GalleryProbe& probe);
