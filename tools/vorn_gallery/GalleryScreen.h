#pragma once
// The gallery screen "mnGallery" (one object of every kind) and its dialog "dlgGallery".
// Every event an object reports is written as one line through the report function, so that
// a person or a test can follow what the objects do. Thread rule: main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "gui/screens/CBaseDialog.h"
#include "gui/screens/CBaseMenu.h"

class MemoryImage;

using GalleryReport = std::function<void(const std::string& line)>;

inline constexpr const char* kGalleryScreenLayout = "mnGallery";
inline constexpr const char* kGalleryDialogLayout = "dlgGallery";
inline constexpr const char* kGalleryDialogButton = "btnDialog";
inline constexpr int32_t kGalleryDialogId = 134;

class GalleryScreen : public CBaseMenu {
public:
    explicit GalleryScreen(GalleryReport report);
    ~GalleryScreen() override;

    // Fills the list, the slide bar and the other objects that screens fill at run time.
    void FillObjects();
    // Reports every object's corners and the probes of the objects at rest.
    void ReportLayout();

    void OnClick(std::string objectName) override;
    void OnToggle(std::string objectName, bool checked) override;
    void OnValueChanged(std::string objectName, float value) override;
    void OnListSelect(std::string objectName, std::u16string itemText) override;
    void OnSlideSelect(std::string objectName, std::string itemName, int32_t index, int32_t kind) override;
    void OnAnimationEnd(std::string objectName, std::string animationName) override;
    void OnBackgroundMouseDown(int32_t x, int32_t y, int32_t clickCount) override;

    // Opens the dialog over the screen.
    void OpenDialog();

private:
    GalleryReport mReport;
    MemoryImage* mSparkleImage = nullptr;
};

class GalleryDialog : public CBaseDialog {
public:
    GalleryDialog(GalleryReport report, Widget* focusWidget);

    void Update() override;
    void OnClick(std::string objectName) override;
    void OnClosed(std::string objectName) override;

private:
    GalleryReport mReport;
    int32_t mFadeUpdates = 0;
    bool mShownReported = false;
};

// "x0 y0 x2 y2" of a quad, whole pixels.
std::string QuadText(const sQuad& quad);
