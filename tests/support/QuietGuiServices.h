#pragma once
// GUI services for programs that run the GUI layer with no window (fuzz targets, benchmarks):
// no sounds, fonts, dialogs or messages; a window of a given size; every picture blank at a
// given size. A program that needs other pictures overrides LoadImage.
#include <cstdint>
#include <string>

#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"

class QuietGuiServices : public GuiServices {
public:
    QuietGuiServices(int32_t windowWidth, int32_t windowHeight, int32_t imageWidth, int32_t imageHeight)
        : mWindowWidth(windowWidth), mWindowHeight(windowHeight), mImageWidth(imageWidth), mImageHeight(imageHeight) {}

    MemoryImage* LoadImage(const std::string&) override {
        auto* image = new MemoryImage();
        image->Create(mImageWidth, mImageHeight);
        return image;
    }
    int32_t GetSoundId(const std::string&) override { return kNoSound; }
    void PlaySample(int32_t) override {}
    Font* GetFont(const std::string&) override { return nullptr; }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void AddDialogWithId(int32_t, Dialog*) override {}
    void CloseDialogById(int32_t) override {}
    void SetFocus(Widget*) override {}
    void MarkDirty() override {}
    int32_t GetLastMouseX() override { return 0; }
    int32_t GetLastMouseY() override { return 0; }
    bool IsScreenFadeRunning() override { return false; }
    int32_t GetWindowWidth() override { return mWindowWidth; }
    int32_t GetWindowHeight() override { return mWindowHeight; }
    const GuiTransforms3D& GetTransforms3D() override { return mTransforms; }

private:
    int32_t mWindowWidth;
    int32_t mWindowHeight;
    int32_t mImageWidth;
    int32_t mImageHeight;
    GuiTransforms3D mTransforms;
};
