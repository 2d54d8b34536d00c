#pragma once
// What the loading threads could not read (a missing picture, a sound the resource manager
// refused), kept for the main thread, which alone may tell the player: the first few in the
// order they came and how many there were. Thread rule: any thread.
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class LoadingFaults {
public:
    static constexpr size_t kKept = 3;

    // One thing that could not be read: a file's path, or a text naming it.
    void Note(const std::string& what);
    bool Any() const;
    // The first kKept noted and the number of different ones noted in all; empties the record.
    std::vector<std::string> Take(size_t& total);

private:
    mutable std::mutex mLock;
    std::vector<std::string> mFirst;
    std::set<std::string> mSeen;
};
