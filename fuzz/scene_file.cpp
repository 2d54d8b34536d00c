// Story scene files from the fuzzer: read into the node tree, resources resolved (every image
// name gives a small picture), played for a few seconds of updates and drawn.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "tests/support/QuietGuiServices.h"
#include "gui/scene/AnimationWidget.h"

namespace {

// Wraps the input as the single entry of an in-memory archive, mounts it, and takes an
// AnimationWidget through loading, playing, updates, drawing, stopping and rewinding. The service
// class answers each resource image request with one shared picture, so a scene needs no image
// files.
class SceneFuzzServices : public QuietGuiServices {
public:
    SceneFuzzServices() : QuietGuiServices(64, 48, 0, 0) {
        mPicture.Create(8, 8);
        // Two columns by two rows split the 8x8 picture into 4x4 cells, giving scenes more than
        // one cell to choose.
        mPicture.mNumCols = 2;
        mPicture.mNumRows = 2;
    }
    MemoryImage* LoadImage(const std::string&) override { return nullptr; }
    Image* GetResourceImage(const std::string&) override { return &mPicture; }
    bool LoadResourceGroup(const std::string&) override { return true; }

private:
    MemoryImage mPicture;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string file(reinterpret_cast<const char*>(data), size);
    if (!BuildPakArchive({{"scene.xml", file, {}}}, &archive, &error)) return 0;
    PakInterface pak;  // published for the parser's file functions
    // An input that cannot be packed is skipped above, but an archive that was just built must
    // mount.
    if (!pak.MountPakArchiveBytes("fuzz.pak", std::move(archive))) __builtin_trap();

    SceneFuzzServices services;
    SetGuiServices(&services);
    {
        AnimationWidget widget;
        widget.LoadSceneFile("scene.xml");
        widget.LoadResourceGroup();
        widget.LoadSceneResources();
        widget.GetRoot()->PlayTree();
        MemoryImage target;
        target.Create(64, 48);
        Graphics g(&target);
        for (int i = 0; i < 300; ++i) {
            widget.UpdateFraction(1);
            // Draws at updates 0, 50, 100, 150, 200 and 250, six times in all.
            if (i % 50 == 0) widget.Draw(&g);
        }
        widget.GetRoot()->StopTree();
        widget.GetRoot()->RewindTree();
    }
    // The services object is local, so the global pointer is cleared before it goes, and after the
    // block above has destroyed the widget.
    SetGuiServices(nullptr);
    return 0;
}
