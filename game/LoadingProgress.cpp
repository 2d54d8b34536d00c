/*
 * Stores the latest progress value, then calls the observer on the reporting thread.
 */
#include "game/LoadingProgress.h"

#include <atomic>

namespace {

std::atomic<float> gProgress{0.0f};
std::atomic<LoadingProgressObserver> gObserver{nullptr};

}  // namespace

void SetLoadingProgress(float value) {
    gProgress.store(value);
    // One load serves both test and call, so a concurrent clear can't make it null in between.
    if (LoadingProgressObserver observer = gObserver.load()) observer(value);
}

float GetLoadingProgress() { return gProgress.load(); }

void SetLoadingProgressObserver(LoadingProgressObserver observer) { gObserver.store(observer); }
