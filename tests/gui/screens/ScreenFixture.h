/*
 * Gives tests a throwaway layout container on disk and a GUI object whose input can be read back
 * afterwards. LayoutData writes the two roots to a temporary directory and opens them as the
 * global layout data; its destructor frees that data, so a test keeps one alive while it works
 * with the layouts. ClickObject attaches itself to a parent and reports a press inside its quad to
 * the listener by name.
 */
#pragma once
// A layout file with a screen "mnTest" and a dialog "dlgTest" (roots only), and test objects
// that report clicks and record what reaches them.
#include <string>
#include <vector>

#include "gui/layout/LayoutFile.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/LayoutWriter.h"
#include "tests/support/TempDir.h"

namespace screen_test {

// Clicks when pressed inside its quad; records the events it gets.
class ClickObject : public sObj {
public:
    ClickObject(const std::string& name, sObj* parent, float x, float y) {
        SetName(name);
        SetParent(parent);
        SetRestCorners({sPoint{x, y}, sPoint{x + 10, y}, sPoint{x + 10, y + 10}, sPoint{x, y + 10}});
        ApplyProperties();
    }
    // The press is recorded before the hit test, so downs also holds presses that missed and
    // returned false.
    bool MouseDown(int32_t x, int32_t y, int32_t) override {
        downs.push_back({static_cast<float>(x), static_cast<float>(y)});
        if (!PointInQuad(GetRestCorners(), static_cast<float>(x), static_cast<float>(y))) return false;
        if (GetListener() != nullptr) GetListener()->OnClick(GetName());
        return true;
    }
    void MouseMove(int32_t x, int32_t y) override {
        moves.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    void KeyDown(int32_t key) override { keys.push_back(key); }
    void Draw(Graphics*) override { drawnAlphas.push_back(GetAlpha()); }

    std::vector<sPoint> downs;
    std::vector<sPoint> moves;
    std::vector<int32_t> keys;
    std::vector<int32_t> drawnAlphas;
};

struct LayoutData {
    testing_support::TempDir dir;
    LayoutData() {
        testing_support::LayoutFileContents contents;
        contents.layouts.push_back({"mnTest", testing_support::LayoutNode("mnTest", 1).Rect(0, 0, 1024, 768)});
        contents.layouts.push_back({"dlgTest", testing_support::LayoutNode("dlgTest", 1).Rect(0, 0, 1024, 768)});
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(contents);
        OpenDataContainer(dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));
    }
    // The destructor body runs before dir is destroyed, so the container is released while its
    // directory still exists.
    ~LayoutData() { FreeLayoutData(); }
};

}  // namespace screen_test
