/*
 * Forwards HTTP transfer results to and from the application's demo, keyed by transfer id.
 */
#include "framework/DemoHttpHook.h"

#include "framework/DemoCommandId.h"
#include "framework/VornAppBase.h"

bool DemoHttpHook::IsPlayingBack() { return mApp->mPlayingDemo; }

bool DemoHttpHook::TakeRecordedResult(int32_t transferId, int& result, std::string& body) {
    return mApp->mDemo.TakeHttpResult(mApp->mUpdateCount, transferId, result, body);
}

bool DemoHttpHook::IsRecording() { return mApp->IsRecordingDemo(); }

void DemoHttpHook::RecordResult(int32_t transferId, int result, const std::string& body) {
    // The step delta opens the command, so it precedes the id; the fields then follow in the order
    // listed for kHttpResult.
    mApp->WriteDemoStepDelta();
    mApp->mDemo.WriteId(false, DemoCommandId::kHttpResult);
    mApp->mDemo.WriteLong(transferId);
    mApp->mDemo.WriteByte(static_cast<uint8_t>(result));
    mApp->mDemo.WriteString(body);
}
