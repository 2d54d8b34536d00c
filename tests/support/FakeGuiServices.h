/*
 * Answers GUI service calls from tables and state fields that a test fills in beforehand, and
 * keeps what it was asked for the test to read afterwards. The record lists keep call order. Names
 * that are not in a table give null or kNoSound instead of a failure. Only loadedPaths and
 * messages are written under the lock, so the other records need calls from one thread at a time.
 */
#pragma once
// Headless GUI services for tests: images are made in memory from a table of known paths,
// sounds, message boxes, dialogs, focus and dirty marks are recorded. Publishes itself while
// it lives.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "tests/support/FakeSoundInstance.h"

class FakeGuiServices : public GuiServices {
public:
    struct ImageSize {
        int32_t width = 0;
        int32_t height = 0;
    };

    FakeGuiServices() { SetGuiServices(this); }
    // Clears the global pointer rather than putting back an earlier one, so the lifetimes of two
    // such objects must not overlap.
    ~FakeGuiServices() override { SetGuiServices(nullptr); }
    FakeGuiServices(const FakeGuiServices&) = delete;
    FakeGuiServices& operator=(const FakeGuiServices&) = delete;

    // Loaders may run on several threads at once (the preload's workers).
    MemoryImage* LoadImage(const std::string& path) override {
        std::lock_guard<std::mutex> guard(mRecordLock);
        // Recorded before the lookup, so paths that fail to load are listed too.
        loadedPaths.push_back(path);
        auto it = images.find(path);
        if (it == images.end()) return nullptr;
        // The fake keeps no pointer to the image; its lifetime is up to the caller.
        auto* image = new MemoryImage();
        image->Create(it->second.width, it->second.height);
        return image;
    }
    int32_t GetSoundId(const std::string& resourceName) override {
        auto it = sounds.find(resourceName);
        return it == sounds.end() ? kNoSound : it->second;
    }
    void PlaySample(int32_t soundId) override { playedSounds.push_back(soundId); }
    audio::SoundInstance* GetSoundInstance(int32_t soundId) override {
        if (soundId == kNoSound || !soundInstancesAvailable) return nullptr;
        // The fake owns the instance. Each one is a separate heap object, so pointers handed out
        // earlier stay valid when the vector grows, until the fake itself goes.
        soundInstances.push_back(std::make_unique<FakeSoundInstance>(soundId));
        return soundInstances.back().get();
    }
    Font* GetFont(const std::string& resourceName) override {
        auto it = fonts.find(resourceName);
        return it == fonts.end() ? nullptr : it->second;
    }
    void ShowMessageBox(const std::string& text, const std::string& caption) override {
        std::lock_guard<std::mutex> guard(mRecordLock);
        messages.push_back({text, caption});
    }
    void AddDialogWithId(int32_t dialogId, Dialog* dialog) override {
        dialogs[dialogId] = dialog;
    }
    void CloseDialogById(int32_t dialogId) override {
        // An id that was never added is recorded as well, and the erase then does nothing. The
        // dialog itself is not deleted, since the map holds plain pointers.
        closedDialogs.push_back(dialogId);
        dialogs.erase(dialogId);
    }
    void SetFocus(Widget* widget) override { focusedWidgets.push_back(widget); }
    void MarkDirty() override { ++dirtyMarks; }
    int32_t GetLastMouseX() override { return mouseX; }
    int32_t GetLastMouseY() override { return mouseY; }
    bool IsScreenFadeRunning() override { return fadeRunning; }
    int32_t GetWindowWidth() override { return windowWidth; }
    int32_t GetWindowHeight() override { return windowHeight; }
    const GuiTransforms3D& GetTransforms3D() override { return transforms; }

    struct Message {
        std::string text;
        std::string caption;
    };

    // Paths (as LoadImage gets them) that load, with their sizes.
    std::map<std::string, ImageSize> images;
    std::map<std::string, int32_t> sounds;
    std::map<std::string, Font*> fonts;
    std::vector<std::string> loadedPaths;
    std::vector<int32_t> playedSounds;
    // Every instance handed out, in order; none while instances are unavailable.
    std::vector<std::unique_ptr<FakeSoundInstance>> soundInstances;
    bool soundInstancesAvailable = true;
    std::vector<Message> messages;
    std::map<int32_t, Dialog*> dialogs;
    std::vector<int32_t> closedDialogs;
    std::vector<Widget*> focusedWidgets;
    int32_t dirtyMarks = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool fadeRunning = false;
    int32_t windowWidth = 1024;
    int32_t windowHeight = 768;
    GuiTransforms3D transforms;

private:
    std::mutex mRecordLock;  // loadedPaths and messages
};
