#pragma once
// A queue of customer pairs in front of the tables (type 0) or at the exit (type 1), read from
// the map file. Only what the level asks of it stands here yet; the places and the walking
// come with the entrance and queues.
// Thread rule: built on the loading thread with the level, then main thread only.
#include <string>

class cCustomerQueue {
public:
    explicit cCustomerQueue(int type) : mType(type) {}
    void LoadFromIni(const std::string& file, const std::string& section);
    int GetType() const { return mType; }
    // Pairs standing in the queue.
    int PairCount() const { return mPairs; }
    void SetPairCount(int pairs) { mPairs = pairs; }
    int GetSize() const { return mSize; }

private:
    int mType = 0;
    int mPairs = 0;
    int mSize = 0;
};
