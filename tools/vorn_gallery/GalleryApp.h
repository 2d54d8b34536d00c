#pragma once
// The gallery program's application: it takes its window size and title from the layout
// "Main" of the built data, binds the named fonts and sounds of the resource manifest, and
// shows the gallery screen. Thread rule: main thread only.
#include <memory>
#include <string>

#include "framework/VornAppBase.h"
#include "gui/objects/sObj.h"
#include "tools/vorn_gallery/GalleryScreen.h"
#include "shell/app/AppGuiServices.h"

class GalleryApp : public VornAppBase {
public:
    // dataFolder holds main.pak and data/; report receives one line per event.
    GalleryApp(std::string dataFolder, GalleryReport report);
    ~GalleryApp() override;

    bool OverrideChangeDirectory(const std::string& folder) override;
    void PreWindowInit() override;
    void PostInit() override;
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override;

    GalleryScreen* GetScreen() const { return mScreen.get(); }
    AppGuiServices& Services() { return mServices; }
    // False when the data could not be read (the reason was reported).
    bool DataReady() const { return mDataReady; }

private:
    std::string mDataFolder;
    GalleryReport mReport;
    AppGuiServices mServices;
    sObjList mMainObjects;
    std::unique_ptr<GalleryScreen> mScreen;
    bool mDataReady = false;
};
