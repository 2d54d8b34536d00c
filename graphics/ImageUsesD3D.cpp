/*
 * Answers false for every image without reading the pointer.
 */
#include "graphics/ImageUsesD3D.h"

bool ImageUsesD3D(const Image*) { return false; }
