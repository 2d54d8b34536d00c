/*
 * Follows the reference count in a SharedImage as handles are copied, assigned and released, and
 * the flag on the application that goes up when the last handle lets go. The records live on the
 * stack and are declared before their handles, so the handles are destroyed first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/VornAppBase.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/SharedImage.h"

TEST(SharedImage, HandlesCountAndRaiseTheCleaningFlagAtZero) {
    VornAppBase app;
    SharedImage record;
    {
        SharedImageHandle a;
        a.AssignShared(&record);
        SharedImageHandle b(a);
        EXPECT_EQ(record.mRefCount, 2);
        // Empties b early; its destructor then has nothing left to give back, so the count ends at
        // 0 and not at -1.
        b.Release();
        EXPECT_FALSE(app.mPurgeSharedImages);
    }
    EXPECT_EQ(record.mRefCount, 0);
    EXPECT_TRUE(app.mPurgeSharedImages);

    app.mPurgeSharedImages = false;
    SharedImageHandle empty;
    empty.Release();
    EXPECT_FALSE(app.mPurgeSharedImages) << "an empty handle raises nothing";
}

TEST(SharedImage, AssigningAHandleToItselfKeepsIt) {
    VornAppBase app;
    SharedImage record;
    SharedImageHandle h;
    h.AssignShared(&record);
    SharedImageHandle& same = h;
    // Letting go before taking hold would pass through a count of 0. The count would recover to 1,
    // but the purge flag would stay up, which is why the flag is checked too.
    h.Assign(same);
    h = same;
    h.AssignShared(&record);
    EXPECT_EQ(h.mSharedImage, &record);
    EXPECT_EQ(record.mRefCount, 1);
    EXPECT_FALSE(app.mPurgeSharedImages);
}

TEST(SharedImage, UnsharedImagesAreHeldButNotShared) {
    MemoryImage image(nullptr);
    SharedImage record;
    SharedImageHandle h;
    h.AssignUnshared(&image);
    EXPECT_EQ(h.GetImage(), &image);
    EXPECT_EQ(h.Get(), &image);
    EXPECT_EQ(h.GetSharedImage(), nullptr);
    SharedImageHandle other;
    other.AssignShared(&record);
    // The record is given up even though nothing replaces it, so other ends empty.
    other.Assign(h);
    EXPECT_EQ(other.GetImage(), nullptr) << "the unshared image is not taken";
    EXPECT_EQ(record.mRefCount, 0);
}

TEST(SharedImage, CountStaysRightAcrossThreads) {
    VornAppBase app;
    SharedImage record;
    SharedImageHandle keep;
    keep.AssignShared(&record);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each round adds two references and drops them again. The handle outside the threads
            // keeps the count at 1 or more throughout, so zero is never reached.
            for (int i = 0; i < 2000; ++i) {
                SharedImageHandle h(keep);
                SharedImageHandle g;
                g.Assign(h);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(record.mRefCount, 1);
}
