// The loading thread's three jobs and the hand-over of their results.
#include <cmath>
#include <functional>
#include <utility>

#include "base/Format.h"
#include "framework/audio/MusicInterface.h"
#include "framework/resources/ResourceManager.h"
#include "game/proto/StartupPictures.h"
#include "game/util/ImagePrefetcher.h"
#include "game/util/cImageCache.h"
#include "game/effects/cParticleSystem.h"
#include "gui/data/ProfileStore.h"
#include "gui/particles/CEmmiterPool.h"
#include "gui/screens/CBaseMenu.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/sSoundTable.h"
#include "platform/Clock.h"
#include "platform/FreedMemory.h"
#include "platform/Thread.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/app/CLoadingMenuGame.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/NamedResources.h"
#include "shell/app/ShellFactories.h"

namespace {

constexpr const char* kGameGroup = "Game";
constexpr const char* kSoundTablePath = "data/sound/sound.ini";
constexpr const char* kCursorImageKey = "cust_cursor";
// Threads decoding the prototypes' pictures ahead of the loading thread.
constexpr int32_t kProtoPictureWorkers = 2;
constexpr size_t kPoolParticles = 4000;
constexpr size_t kPoolEmitters = 300;
constexpr const char* kMusicPaths[] = {"data/sound/music1.ogg", "data/sound/music2.ogg", "data/sound/music3.ogg",
                                       "data/sound/music4.ogg", "data/sound/menu.ogg"};

// Milliseconds spent per step of the start-up load, for the loading report: by the wall clock
// and by the loading thread's own processor time (which a busy machine does not stretch), with
// the fresh memory pages it touched.
class StepTimer {
public:
    explicit StepTimer(std::string& report) : mReport(report) {
        mReport.clear();
        mFirst = mStart = Now();
    }
    void Lap(const char* step) {
        const Times now = Now();
        mReport += FormatString("%-24s %8.1f ms %8.1f ms cpu %7ld page faults\n", step, now.wall - mStart.wall,
                                now.cpu - mStart.cpu, now.faults - mStart.faults);
        mStart = now;
    }
    void Total() {
        mReport += FormatString("%-24s %8.1f ms %8.1f ms cpu %7ld page faults\n", "total", mStart.wall - mFirst.wall,
                                mStart.cpu - mFirst.cpu, mStart.faults - mFirst.faults);
    }

private:
    struct Times {
        double wall = 0, cpu = 0;
        long faults = 0;
    };
    static Times Now() {
        return {platform::MonotonicMilliseconds(), platform::ThreadCpuMilliseconds(), platform::ThreadMinorPageFaults()};
    }
    std::string& mReport;
    Times mFirst, mStart;
};

// The start-up load's layout pictures (the image table's preload records), decoded by
// kLayoutPictureWorkers threads while the loading thread goes on with the rest, reporting to
// the progress receiver; Finish (or the destructor, when the load stops early) waits for them.
class LayoutPictureLane {
public:
    static constexpr int32_t kLayoutPictureWorkers = 2;
    ~LayoutPictureLane() { Finish(); }
    void Start(std::function<void(float)> progress) {
        SetPreloadProgress(std::move(progress));
        mStartedAt = platform::MonotonicMilliseconds();
        const bool started = mThread.Start([this] {
            const double cpu = platform::ThreadCpuMilliseconds();
            const long faults = platform::ThreadMinorPageFaults();
            PreloadImages(0.1f, 0.3f, kLayoutPictureWorkers);
            mCpu = platform::ThreadCpuMilliseconds() - cpu;
            mFaults = platform::ThreadMinorPageFaults() - faults;
            mWall = platform::MonotonicMilliseconds() - mStartedAt;
        });
        // Without a thread of its own the loading thread does the work first.
        if (!started) {
            PreloadImages(0.1f, 0.3f, 1);
            mWall = platform::MonotonicMilliseconds() - mStartedAt;
        }
    }
    void Finish() {
        mThread.Join();
        SetPreloadProgress(nullptr);
    }
    std::string Report() const {
        return FormatString("%-24s %8.1f ms %8.1f ms cpu %7ld page faults (first of %d threads)\n",
                            "layout pictures beside", mWall, mCpu, mFaults, int(kLayoutPictureWorkers));
    }

private:
    platform::Thread mThread;
    double mStartedAt = 0, mWall = 0, mCpu = 0;
    long mFaults = 0;
};

}  // namespace

void GameApp::SetStartupBar(float value, bool markDirty) {
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    mStartupBarValue = value;
    if (mLoadingScreen != nullptr) mLoadingScreen->SetBarValue(value, markDirty);
}

void GameApp::RaiseStartupBar(float value, bool markDirty) {
    std::lock_guard<std::mutex> order(mStartupBarOrder);
    if (value < mStartupBarRaised) return;
    mStartupBarRaised = value;
    SetStartupBar(value, markDirty);
}

void GameApp::SetLoadingProgress(float fraction) {
    if (GetLoadingMode() == LOADING_ALL) {
        RaiseStartupBar(fraction, false);
        return;
    }
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    if (mLevelLoadingDialog != nullptr)
        mLevelLoadingDialog->SetPercent(static_cast<int32_t>(std::floor(fraction * 100.0f)));
}

void GameApp::RegisterLoadingScreen(CLoadingMenuGame* screen) {
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    mLoadingScreen = screen;
    // The load began under the splash: the bar starts where it has got to.
    if (mStartupBarValue >= 0.0f) screen->SetBarValue(mStartupBarValue, true);
}

void GameApp::UnregisterLoadingScreen(CLoadingMenuGame* screen) {
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    if (mLoadingScreen == screen) mLoadingScreen = nullptr;
}

void GameApp::RegisterLoadingDialog(CLoadingLevelDialog* dialog) {
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    mLevelLoadingDialog = dialog;
}

void GameApp::UnregisterLoadingDialog(CLoadingLevelDialog* dialog) {
    std::lock_guard<std::mutex> guard(mLoadingTargetsLock);
    if (mLevelLoadingDialog == dialog) mLevelLoadingDialog = nullptr;
}

void GameApp::StartGameLoading() {
    mLoadingMode.store(LOADING_GAME, std::memory_order_release);
    RestartLoadingThread();
}

void GameApp::StartShopLoading() {
    mLoadingMode.store(LOADING_SHOP, std::memory_order_release);
    RestartLoadingThread();
}

void GameApp::RestartLoadingThread() {
    // The previous load has been handed over; its thread has ended.
    WaitForLoadingThread();
    mLoadingThreadStarted = false;
    mLoadingThreadDone = false;
    mLoadingHandedOver = false;
    mMainThreadBoosted = false;
    mShutdownRequested = false;
    StartLoadingThread();
}

void GameApp::OnLoadingThreadStarting() {
    mLoaderRandom = CaptureGameRandom();
    mLoaderEpisode = gCurrentProfile != nullptr ? gCurrentProfile->currentEpisode : 0;
}

void GameApp::LoadingThreadBody() {
    // The load draws from its own generators, started from the main thread's at the update
    // the load began: what it builds does not depend on how the two threads interleave.
    RestoreGameRandom(mLoaderRandom);
    BuildLoadedScreens();
    mLoaderRandom = CaptureGameRandom();
}

void GameApp::BuildLoadedScreens() {
    switch (mLoadingMode.load(std::memory_order_acquire)) {
        case LOADING_ALL: LoadStartupResources(); break;
        case LOADING_SHOP: {
            CBaseMenu* shop = CreateScreen(SCREEN_SHOP);
            SetScreen(SCREEN_SHOP, shop);
            PrepareShopScreen(shop);
            PlayEpisodeMusic();
            break;
        }
        case LOADING_GAME: {
            CBaseMenu* level = CreateScreen(SCREEN_GAME);
            SetScreen(SCREEN_GAME, level);
            PrepareLevelScreen(level);
            PlayEpisodeMusic();
            break;
        }
        default: break;
    }
}

void GameApp::LoadStartupResources() {
    StepTimer timer(mLoadingReport);
    {
        std::lock_guard<std::mutex> order(mStartupBarOrder);
        mStartupBarRaised = -1.0f;
    }
    LoadUpgradeCatalogs();
    RaiseStartupBar(0.1f, true);
    timer.Lap("upgrade catalogues");

    // The layout pictures are decoded beside the rest of the load, by threads of their own:
    // decoding draws nothing from the generators, and the image table is locked inside.
    LayoutPictureLane layoutPictures;
    layoutPictures.Start([this](float value) { RaiseStartupBar(value, false); });
    // So are the prototypes' pictures, ahead of the loading thread that fetches them; what it
    // never fetches is dropped when the prototypes are loaded.
    const int32_t episode = mLoaderEpisode;
    ImagePrefetcher protoPictures;
    protoPictures.Start([episode] { return ListStartupPictures(episode); }, kProtoPictureWorkers);
    timer.Lap("layout pictures started");

    CreateParticlePresets();
    timer.Lap("particle presets");

    mResourceManager->BeginGroupLoad(kGameGroup);
    // A group without sounds moves the bar by nothing rather than dividing by zero.
    const int32_t total = std::max(1, mResourceManager->GetNumSounds(kGameGroup));
    while (mResourceManager->LoadNextInGroup()) {
        const int32_t loaded = ++mLoadingDoneCount;
        if (mShutdown || mShutdownRequested) return;
        RaiseStartupBar(0.3f + 0.2f * static_cast<float>(loaded) / static_cast<float>(total), false);
    }
    if (mResourceManager->HadError() || !BindSoundResources(*mResourceManager)) {
        ShowResourceError(false);
        mShutdownRequested = true;
        return;
    }
    timer.Lap("sounds");

    RaiseStartupBar(0.5f, false);
    gEmmiterPool.Create(kPoolParticles, kPoolEmitters);
    if (mMusicInterface != nullptr) {
        for (int32_t track = 0; track <= kMenuMusicTrack; ++track) mMusicInterface->LoadMusic(track, kMusicPaths[track]);
    }
    timer.Lap("music");

    LoadSoundTable(kSoundTablePath);
    RaiseStartupBar(0.55f, false);
    timer.Lap("sound table");

    const double waited = cImageCache::ThreadWaitMilliseconds();
    LoadPrototypeDatabase(episode, 0.55f, 1.0f);
    protoPictures.Finish();
    timer.Lap("prototypes");
    const std::string protoPictureWait = FormatString("%-24s %8.1f ms (within the prototypes)\n",
                                                      "waiting for pictures", cImageCache::ThreadWaitMilliseconds() - waited);

    LoadTutorialSteps();
    timer.Lap("tutorial");
    layoutPictures.Finish();
    RaiseStartupBar(1.0f, false);
    timer.Lap("waiting for the layout pictures");
    // Four threads decoded beside this one: their freed temporaries go back to the system.
    platform::ReturnFreedMemory();
    timer.Lap("returning freed memory");
    timer.Total();
    mLoadingReport += layoutPictures.Report();
    mLoadingReport += protoPictureWait;
    mLoadingReport += FormatString("%-24s %8.1f ms %8.1f ms cpu %7ld page faults (%d threads together)\n",
                                   "prototype pictures beside", protoPictures.WallMilliseconds(),
                                   protoPictures.CpuMilliseconds(), protoPictures.PageFaults(),
                                   int(protoPictures.Threads()));

    if (mMusicInterface != nullptr) mMusicInterface->FadeIn(kMenuMusicTrack, 0, kStartupMusicFadeSpeed, false);
    mMusicTrack = kMenuMusicTrack;
}

void GameApp::OnLoadingFinished() {
    // The world goes on from the numbers the load left, at the update of the hand-over
    // (which a demo records).
    RestoreGameRandom(mLoaderRandom);
    if (mShutdownRequested) return;
    const int32_t mode = mLoadingMode.load(std::memory_order_acquire);
    if (mode == LOADING_SHOP || mode == LOADING_GAME) {
        if (mLevelLoadingDialog != nullptr) mLevelLoadingDialog->BeginClosing();
        return;
    }
    if (MemoryImage* cursor = GetImageByKey(kCursorImageKey)) SetCursorImages(cursor);
    EnableCustomCursors(gOptCustomCursors != 0);
    gStartupState = 1;
}
