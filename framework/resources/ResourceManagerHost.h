#pragma once
// What the resource manager needs of the application: its shared images, its sound manager,
// its display mode and the font classes. The application object implements it.
#include <memory>
#include <string>
#include <vector>

#include "graphics/memory/SharedImage.h"

class Font;
class Image;
class MemoryImage;

namespace audio {
class SoundManager;
}

// A system font as the manifest asks for it.
struct SysFontRequest {
    std::string face;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Flags the font carries after construction.
    bool shadow = false;
    bool simulateBold = false;
};

class ResourceManagerHost {
public:
    enum class ImageFontState { kNotImageFont, kNoDescriptor, kLoaded };

    virtual ~ResourceManagerHost() = default;

    // A handle on the application's shared image of (path, variant); isNew tells whether this
    // request created the entry (only then is it loaded and finished by the caller). The
    // handle's image is null when the file could not be loaded.
    virtual SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant,
                                               bool* isNew) = 0;
    // Null when the application has no sound manager.
    virtual audio::SoundManager* GetSoundManager() = 0;
    // Whether the display draws through the 3D device.
    virtual bool Is3DAccelerated() = 0;

    // A new image read from a file (owned by the caller), or null.
    virtual std::unique_ptr<Image> LoadImage(const std::string& path) = 0;
    // New fonts owned by the caller; null when the font cannot be made at all.
    virtual std::unique_ptr<Font> CreateSysFont(const SysFontRequest& request) = 0;
    // An image font cut from image by the character widths in widthFile.
    virtual std::unique_ptr<Font> CreateImageFont(Image* image, const std::string& widthFile) = 0;
    // An image font from a font descriptor file.
    virtual std::unique_ptr<Font> LoadImageFont(const std::string& descriptorPath) = 0;
    // Whether the font is an image font, and if so whether its descriptor loaded.
    virtual ImageFontState GetImageFontState(Font* font) = 0;
    // Adds the tags to an image font and prepares it for drawing with them.
    virtual void AddImageFontTags(Font* font, const std::vector<std::string>& tags) = 0;
};
