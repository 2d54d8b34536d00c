#pragma once
// The loading progress value (0 to 1) that the loaders of the game write while the loading
// thread builds data, and the loading screen reads. Thread rule: any thread (atomic).

void SetLoadingProgress(float value);
float GetLoadingProgress();

// An observer called with every value set (tests record the steps); null for none.
using LoadingProgressObserver = void (*)(float value);
void SetLoadingProgressObserver(LoadingProgressObserver observer);
