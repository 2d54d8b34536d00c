#pragma once
// The demo's side of HTTP transfers: results are recorded into the demo being recorded and
// taken from the demo being played.
#include "base/HTTPTransfer.h"

class VornAppBase;

class DemoHttpHook : public HTTPTransfer::DemoHook {
public:
    explicit DemoHttpHook(VornAppBase* app) : mApp(app) {}

    bool IsPlayingBack() override;
    bool TakeRecordedResult(int32_t transferId, int& result, std::string& body) override;
    bool IsRecording() override;
    void RecordResult(int32_t transferId, int result, const std::string& body) override;

private:
    VornAppBase* mApp;
};
