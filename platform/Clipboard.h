#pragma once
#include <string>

namespace platform {

// The system clipboard's text. Needs a window (or event pump) alive: on X11 the text
// belongs to the program and goes when its video connection closes.
bool SetClipboardText(const std::string& utf8);
bool SetClipboardText(const std::u16string& text);
// Empty when the clipboard holds no text.
std::string GetClipboardText();
std::u16string GetClipboardText16();

}  // namespace platform
