#pragma once
// Picture files written from pixels: PNG, JPEG or TGA as the output path names.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The file bytes of the pixels (0xAARRGGBB, not premultiplied) in the format the path's
// extension names (.png, .jpg/.jpeg, .tga). scratchFile is a file name the PNG and JPEG
// writers may use (without extension). False with a message for another extension or a
// failed encoder.
bool EncodePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
                   std::vector<uint8_t>* bytes, const std::string& scratchFile, std::string* error);

}  // namespace content
