#pragma once
// Worlds for tests: map and layer files written to a temporary folder, and a world whose
// objects record their draws, updates and hits in a shared log.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/data/IniFile.h"
#include "tests/support/TempDir.h"

namespace world_test {

// What every recording object appends to.
struct Log {
    std::vector<std::string> draws;
    std::vector<std::string> updates;
};

// A world object that logs its draws and updates, hits a box around its position (the
// selection polygon's first and third points), and may run an action on its next update.
class RecordingObject : public cObject {
public:
    explicit RecordingObject(Log* log) : mLog(log) {}

    void Draw(Graphics*, const RgbaColor[4], int32_t) override {
        if (!IsHidden()) mLog->draws.push_back(GetName());
    }
    void Update() override {
        cObject::Update();
        mLog->updates.push_back(GetName());
        if (onUpdate) {
            auto action = std::move(onUpdate);
            onUpdate = nullptr;
            action(*this);
        }
    }
    bool HitTest(const Vector2& p, int32_t, const Vector2&) override {
        const Vector2* box = GetSelectionPolygon();
        const Vector2 at = GetPosition();
        return p.x >= at.x + box[0].x && p.x <= at.x + box[2].x && p.y >= at.y + box[0].y && p.y <= at.y + box[2].y;
    }

    std::function<void(RecordingObject&)> onUpdate;

private:
    Log* mLog;
};

class RecordingWorld : public cWorld {
public:
    Log log;

protected:
    cObject* NewObject(uint8_t) override { return new RecordingObject(&log); }
};

// Writes NAME.map and the layer files given (extension -> text) under a temporary folder.
class MapFiles {
public:
    std::string Write(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        FreeIniCache();
        for (const auto& [ext, text] : files) mDir.WriteFile(name + "." + ext, text);
        return (mDir.Path() / name).string();
    }
    const testing_support::TempDir& Dir() const { return mDir; }

private:
    testing_support::TempDir mDir;
};

// A number as a layer file writes it (values of more than 10 characters read as missing).
inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One layer-file section at a world point (the file's x is the world x + 700).
inline std::string Section(const std::string& name, float x, float y, const std::string& extra = "") {
    return "[" + name + "]\nx=" + Number(x + 700.0f) + "\ny=" + Number(y) + "\n" + extra;
}

}  // namespace world_test
