#pragma once
// The restaurant viewer's application: loads the prototype database and one episode's map
// from the built data and draws the world in the real window, updating it every 10 ms.
// Thread rule: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "framework/VornAppBase.h"
#include "shell/app/AppGuiServices.h"

class cProtoDatabase;
class cWorld;
class WorldViewWidget;

using WorldViewReport = std::function<void(const std::string& line)>;

class WorldViewApp : public VornAppBase {
public:
    WorldViewApp(std::string dataFolder, int episode, WorldViewReport report);
    ~WorldViewApp() override;

    bool OverrideChangeDirectory(const std::string& folder) override;
    void PostInit() override;
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override;

private:
    // One line per probe object: its name, a screen point inside its picture and the
    // picture's colour there.
    void ReportProbes();

    std::string mDataFolder;
    int mEpisode;
    WorldViewReport mReport;
    AppGuiServices mServices;
    std::unique_ptr<cProtoDatabase> mDatabase;
    std::unique_ptr<cWorld> mWorld;
    std::unique_ptr<WorldViewWidget> mWidget;
};
