#pragma once
// Effect sources: content/effects/*.effect, one emitter block each, become the effect files
// data/effect/NAME.eff that effect objects load by name.
//
//   emitter                       starts a record; the fields below belong to it
//     flags rotate scale additive to_centre from_centre   (any of them, or none)
//     particle_life SECONDS       drag FACTOR        acceleration X Y
//     middle FRACTION             repeats N
//     start|middle_state|end SCALE ANGLE RED GREEN BLUE ALPHA
//     emitter_life SECONDS        delay SECONDS      rate PER_SECOND
//     position|velocity KIND X Y [P12 P16 P20 P24 P28 P32 P36 P40]
//         KIND: point line box parallelogram ring ring_range
//     image PATH                  the particle's picture (its key in the image table is the
//                                 file name without folder and extension)
// Unnamed fields keep the record's defaults. Errors name the file and line.
#include <filesystem>

#include "tools/content/ContentBuilder.h"

namespace content {

bool BuildEffects(const std::filesystem::path& root, BuiltSet* files, SourceError* error);

}  // namespace content
