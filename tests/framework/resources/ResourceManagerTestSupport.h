/*
 * Lets tests of the resource manager run without the real application: the host below answers the
 * manager's requests for images, sounds and fonts, and keeps a record of what it was asked. Images
 * are read from real files, sounds pass through to a real DSoundManager, and fonts are plain
 * records of their arguments. The fixture ties these together: it enters a temporary folder, tests
 * write a manifest and its data files there, Parse hands the manifest to the manager, and the
 * results are read from the manager's opened maps and from the host's records.
 */
#pragma once
// A resource manager over a stand-in application: shared images kept in a map and loaded
// with the image-file reader, a sound manager on a mixer without a device, and fonts that
// only remember how they were made. Tests run in a fresh working folder, as manifest paths
// are relative.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/audio/DSoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/Font.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace resource_test {

// What a font was made from.
class FakeFont : public Font {
public:
    std::string kind;  // "sys", "image", "descriptor" or a copy of one
    std::string source;
    SysFontRequest sys;
    Image* image = nullptr;
    // Cleared by LoadImageFont for a path in missingDescriptors and read back by
    // GetImageFontState; the other kinds keep the default.
    bool descriptorLoaded = true;
    std::vector<std::string> tags;
    // Set by AddImageFontTags even when the tag list is empty, so a call without tags can be told
    // from no call at all.
    bool prepared = false;
    bool isCopy = false;

    // Copies member by member, so kind, source and tags carry over and image still points at the
    // same picture. The copy is a bare heap object that the receiver has to own.
    Font* Duplicate() override {
        auto* copy = new FakeFont(*this);
        copy->isCopy = true;
        return copy;
    }
};

// The sound manager on a mixer without a device, noting the base volumes and pans it is given.
class RecordingSoundManager : public audio::SoundManager {
public:
    // Must stay declared before real, which is constructed from it; members are initialised in
    // declaration order.
    std::shared_ptr<platform::AudioMixer> mixer = std::make_shared<platform::AudioMixer>();
    audio::DSoundManager real{mixer};
    std::map<int, double> baseVolumes;
    std::map<int, int> basePans;

    bool Initialized() override { return real.Initialized(); }
    int FindOrLoadSound(const std::string& name) override { return real.FindOrLoadSound(name); }
    bool LoadSoundIntoSlot(int id, const std::string& name) override { return real.LoadSoundIntoSlot(id, name); }
    void ReleaseSound(int id) override { real.ReleaseSound(id); }
    void SetVolume(double volume) override { real.SetVolume(volume); }
    // The value is noted before it is passed on, so the map holds it even if the real manager
    // returns false. A second call for the same id overwrites the first.
    bool SetBaseVolume(int id, double volume) override {
        baseVolumes[id] = volume;
        return real.SetBaseVolume(id, volume);
    }
    bool SetBasePan(int id, int pan) override {
        basePans[id] = pan;
        return real.SetBasePan(id, pan);
    }
    audio::SoundInstance* GetSoundInstance(int id) override { return real.GetSoundInstance(id); }
    void ReleaseSounds() override { real.ReleaseSounds(); }
    void ReleaseChannels() override { real.ReleaseChannels(); }
    double GetMasterVolume() override { return real.GetMasterVolume(); }
    void SetMasterVolume(double volume) override { real.SetMasterVolume(volume); }
    void SetCooperativeWindow(void* window, bool windowed) override { real.SetCooperativeWindow(window, windowed); }
    void StopAllSounds() override { real.StopAllSounds(); }
    int GetFreeSoundId() override { return real.GetFreeSoundId(); }
    int GetNumSounds() override { return real.GetNumSounds(); }
};

class FakeHost : public ResourceManagerHost {
public:
    RecordingSoundManager sounds;
    bool threeD = false;
    // The application's shared images: one record per (path, variant), owning its surface
    // image, made on the display when one is given.
    struct SharedRecord {
        // Its mImage is a borrowed pointer to the image below, set only when the file could be
        // loaded.
        SharedImage record;
        std::unique_ptr<DDImage> image;
    };
    // Nothing here erases an entry, so a record outlives the handles given out for it and its
    // reference count can still be read after they are gone.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<SharedRecord>> shared;
    DDInterface* display = nullptr;
    // Gets one entry per GetSharedImage call, repeated requests included, holding the global
    // AlphaImageColor as it stood at that moment.
    std::vector<uint32_t> alphaColorsSeen;
    std::vector<std::string> missingDescriptors;  // descriptor paths whose load "fails"

    SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* isNew) override {
        alphaColorsSeen.push_back(AlphaImageColor);
        std::unique_ptr<SharedRecord>& entry = shared[std::make_pair(path, variant)];
        // Has to be worked out before the entry is filled below, or every request would look like
        // a repeated one.
        if (isNew != nullptr) *isNew = entry == nullptr;
        if (entry == nullptr) {
            // The record is kept even if the load then fails. A later request for the same path
            // and variant reports not new and does not try the file again.
            entry = std::make_unique<SharedRecord>();
            if (std::unique_ptr<ImageLib::Image> pixels = LoadImageAnyFormat(path, true)) {
                entry->image = std::make_unique<DDImage>(display);
                entry->image->SetBits(pixels->GetBits(), pixels->GetWidth(), pixels->GetHeight(), true);
                entry->record.mImage = entry->image.get();
            }
        }
        SharedImageHandle handle;
        handle.AssignShared(&entry->record);
        return handle;
    }
    // Gives -1 for a pair that was never requested, which differs from 0, a requested image that
    // nobody holds any more. Using find keeps the query from adding an entry.
    int References(const std::string& path, const std::string& variant = "") {
        auto it = shared.find(std::make_pair(path, variant));
        return it == shared.end() ? -1 : it->second->record.mRefCount.load();
    }
    audio::SoundManager* GetSoundManager() override { return &sounds; }
    bool Is3DAccelerated() override { return threeD; }
    // Unlike GetSharedImage, this reads the file on every call and gives the caller an image of
    // its own, or null when the file cannot be loaded.
    std::unique_ptr<Image> LoadImage(const std::string& path) override {
        std::unique_ptr<ImageLib::Image> pixels = LoadImageAnyFormat(path, true);
        if (!pixels) return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->SetBits(pixels->GetBits(), pixels->GetWidth(), pixels->GetHeight(), true);
        return image;
    }
    std::unique_ptr<Font> CreateSysFont(const SysFontRequest& request) override {
        auto font = std::make_unique<FakeFont>();
        font->kind = "sys";
        font->source = request.face;
        font->sys = request;
        return font;
    }
    // The width file is not opened, only its path is kept. The image pointer is stored without
    // taking ownership.
    std::unique_ptr<Font> CreateImageFont(Image* image, const std::string& widthFile) override {
        auto font = std::make_unique<FakeFont>();
        font->kind = "image";
        font->source = widthFile;
        font->image = image;
        return font;
    }
    // Returns a font even for a path listed as missing; the failure shows only later, when
    // GetImageFontState answers kNoDescriptor.
    std::unique_ptr<Font> LoadImageFont(const std::string& descriptorPath) override {
        auto font = std::make_unique<FakeFont>();
        font->kind = "descriptor";
        font->source = descriptorPath;
        for (const auto& missing : missingDescriptors)
            if (missing == descriptorPath) font->descriptorLoaded = false;
        return font;
    }
    ImageFontState GetImageFontState(Font* font) override {
        // The cast is unchecked, so the font must have come from this host or be a copy of one
        // that did.
        auto* fake = static_cast<FakeFont*>(font);
        if (fake->kind == "sys") return ImageFontState::kNotImageFont;
        return fake->descriptorLoaded ? ImageFontState::kLoaded : ImageFontState::kNoDescriptor;
    }
    void AddImageFontTags(Font* font, const std::vector<std::string>& tags) override {
        auto* fake = static_cast<FakeFont*>(font);
        // Tags from several calls add up in call order, and duplicates are kept.
        fake->tags.insert(fake->tags.end(), tags.begin(), tags.end());
        fake->prepared = true;
    }
};

// Opens the manager's records to the tests.
class TestResourceManager : public ResourceManager {
public:
    using ResourceManager::ResourceManager;
    using ResourceManager::DeleteResourcesInMap;
    using ResourceManager::mDefaultIdPrefix;
    using ResourceManager::mDefaultPath;
    using ResourceManager::mFontMap;
    using ResourceManager::mImageMap;
    using ResourceManager::mLoadedGroups;
    using ResourceManager::mResGroupMap;
    using ResourceManager::mSoundMap;

    // Ids in the order the manager reported them loaded; an id reported twice appears twice.
    std::vector<std::string> loadedIds;

    ImageRes* Image(const std::string& id) { return Find<ImageRes>(mImageMap, id); }
    SoundRes* Sound(const std::string& id) { return Find<SoundRes>(mSoundMap, id); }
    FontRes* FontRecord(const std::string& id) { return Find<FontRes>(mFontMap, id); }

protected:
    void OnResourceLoaded(BaseRes* res) override { loadedIds.push_back(res->mId); }

private:
    // Looks up without inserting, so asking for an unknown id gives null and leaves the map as it
    // was. The cast is unchecked: T must be the record type that the given map holds.
    template <typename T>
    static T* Find(ResMap& map, const std::string& id) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : static_cast<T*>(it->second.get());
    }
};

class ResourceManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mOldDir = std::filesystem::current_path();
        std::filesystem::current_path(mDir.Path());
    }
    void TearDown() override {
        // The manager goes first, while its relative paths still resolve in the temporary folder.
        // Then the old folder is restored, so the process has left mDir before that member is
        // destroyed.
        mManager.reset();
        std::filesystem::current_path(mOldDir);
    }

    void Write(const std::string& path, const std::string& bytes) { mDir.WriteFile(path, bytes); }
    // Parses a manifest written under name.
    bool Parse(const std::string& text, const std::string& name = "manifest.xml") {
        // Written through mDir but parsed by its bare name; both reach the same file because SetUp
        // made mDir the working folder.
        Write(name, text);
        return mManager->ParseResourcesFile(name);
    }
    // A width x height PNG of one colour per pixel given by pixel(x, y).
    template <typename F>
    void WritePng(const std::string& path, int width, int height, F pixel) {
        // A bare file name has an empty parent path, so "." is used instead; for "images/a.png"
        // the folder "images" is created.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                                ? std::filesystem::path(".")
                                                : std::filesystem::path(path).parent_path());
        ImageLib::Image image;
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(image.Create(width, height));
        // Pixels are stored row by row: at width 4, pixel (1, 2) is element 2 * 4 + 1 = 9.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.GetBits()[y * width + x] = pixel(x, y);
        ASSERT_TRUE(ImageLib::WritePNG(path, image));
    }
    void WriteWav(const std::string& path, int frames = 441) {
        Write(path, sound_files::Wav(sound_files::Samples16(std::vector<int16_t>(frames, 1000))));
    }

    testing_support::TempDir mDir;
    std::filesystem::path mOldDir;
    FakeHost mHost;
    // Declared after mHost, whose address it takes, so the host exists first and is destroyed
    // last.
    std::unique_ptr<TestResourceManager> mManager = std::make_unique<TestResourceManager>(&mHost);
};

}  // namespace resource_test
