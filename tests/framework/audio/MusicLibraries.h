/*
 * Wraps a real music library so that a test can hide entry points, swap in its own functions or
 * make loading fail, and collects the fatal errors that follow. A source file can include this
 * header or MusicTestSupport.h but not both, as they define the same names.
 */
#pragma once
// Music libraries for the tests: the built-in ones with names hidden or replaced, and a
// fatal-error hook that records its texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/audio/MusicLibrary.h"

namespace music_test {

class EditedLibrary : public audio::MusicLibrary {
public:
    EditedLibrary(std::shared_ptr<audio::MusicLibrary> inner, std::set<std::string> hidden,
                  std::map<std::string, audio::MusicEntryPoint> replaced = {}, bool loads = true)
        : mInner(std::move(inner)), mHidden(std::move(hidden)), mReplaced(std::move(replaced)), mLoads(loads) {}
    bool Load() override {
        ++loads;
        return mLoads && mInner->Load();
    }
    // Hiding wins over replacing, and any other name goes to the inner library.
    audio::MusicEntryPoint Find(const std::string& name) override {
        if (mHidden.count(name)) return nullptr;
        if (auto it = mReplaced.find(name); it != mReplaced.end()) return it->second;
        return mInner->Find(name);
    }
    int loads = 0;

private:
    std::shared_ptr<audio::MusicLibrary> mInner;
    std::set<std::string> mHidden;
    std::map<std::string, audio::MusicEntryPoint> mReplaced;
    bool mLoads;
};

template <typename F>
audio::MusicEntryPoint Entry(F f) {
    return reinterpret_cast<audio::MusicEntryPoint>(f);
}

struct Fatal {
    std::vector<std::string> texts;
    // The hook captures this object's address, so it must stay in place and outlive whatever holds
    // the hook.
    audio::MusicFatalError Hook() {
        return [this](const std::string& text, const std::string& caption) {
            EXPECT_EQ(caption, "Error");
            texts.push_back(text);
        };
    }
};

}  // namespace music_test
