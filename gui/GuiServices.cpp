/*
 * Keeps one process-wide pointer to the application's services and supplies fallback answers for
 * the optional ones.
 */
#include "gui/GuiServices.h"

#include <cstdio>
#include <cstdlib>

namespace {
GuiServices* gGuiServices = nullptr;
}

audio::SoundInstance* GuiServices::GetSoundInstance(int32_t) { return nullptr; }

Image* GuiServices::GetResourceImage(const std::string&) { return nullptr; }

bool GuiServices::LoadResourceGroup(const std::string&) { return false; }

void GuiServices::ReportUnreadableFile(const std::string&, const std::string& text, const std::string& caption) {
    ShowMessageBox(text, caption);
}

GuiServices::~GuiServices() = default;

GuiServices& Services() {
    // Stops here with a message, because returning a reference through null would be undefined
    // behaviour; HasGuiServices() tests without aborting.
    if (gGuiServices == nullptr) {
        std::fputs("GUI services used before the application published them\n", stderr);
        std::abort();
    }
    return *gGuiServices;
}

bool HasGuiServices() { return gGuiServices != nullptr; }

// Takes no ownership: the object must outlive its use here, and passing null withdraws it.
void SetGuiServices(GuiServices* services) { gGuiServices = services; }
