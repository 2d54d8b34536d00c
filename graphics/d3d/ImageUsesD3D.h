#pragma once

class Image;

// True when the image is drawn through Direct3D. Only a surface image over the display's draw
// surface with 3D on is; until that image class exists, no image is.
bool ImageUsesD3D(const Image* image);
