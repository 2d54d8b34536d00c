#pragma once
// World sources: content/world/NAME.world becomes the map file and the four layer files
// data/maps/NAME.map, .bk0, .bk1, .obj, .frt. A source is a list of lines ("#" starts a
// comment line):
//
//   file obj                                   following sections go to data/maps/NAME.obj
//   anim table2 name=DATA\MAPS\EP0\table2.tga frames=1 sprx=-60 spry=-70
//                                              a named set of keys objects can take
//   object table0 at=-200,420 anim=table2 type=table sub_type=table2 place_bound=1
//                                              one section; at= is the world point (the file's
//                                              x is the world x + 700), anim= adds the set's keys
//   tiles floor floor_tile -700 0 350 350 4 3  sections floor_C_R (type base) of the set
//                                              floor_tile from (-700, 0), steps 350 and 350,
//                                              4 columns and 3 rows
//   [section] and key=value lines              copied as they stand
//
// The build fails on a section name used twice in one file, a "[default]" section in a layer
// file (the animation readers fall back to it), a number longer than 10 characters and a
// line it cannot read.
#include <string>

#include "tools/content/ContentBuilder.h"

namespace content {

// Builds every content/world/*.world into files.
bool BuildWorldMaps(const std::string& contentFolder, BuiltSet* files, SourceError* error);

// One source's output files by extension ("map", "bk0", ...); false with an error.
bool CompileWorldSource(const std::string& text, const std::string& sourceName,
                        std::map<std::string, std::string>* outputs, SourceError* error);

}  // namespace content
