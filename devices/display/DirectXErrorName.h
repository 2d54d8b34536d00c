#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The name of a DirectDraw, Direct3D or DirectSound result code as the DirectX 7 headers spell
// it ("DDERR_SURFACELOST"); codes shared with COM get the names the headers give them; any
// other value is written in lower-case hexadecimal without a prefix.
std::string GetDirectXErrorName(int32_t result);

}  // namespace platform
