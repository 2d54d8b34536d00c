#pragma once
// Names of the layout object type codes in the text form.
#include <cstdint>
#include <optional>
#include <string>

namespace content {

// "button" for 4 and so on; "type:N" for a code without a name.
std::string TypeName(uint32_t type);
// The code of a name or of "type:N"; nothing for anything else.
std::optional<uint32_t> TypeFromName(const std::string& name);

}  // namespace content
