#pragma once
// A line of customer pairs: the seat queue (kind 0) where customers wait for a table, or the
// exit queue (kind 1) where they wait to leave. Each pair has a place 0 and a place 1; the
// front pair stands at pos0/pos1, each later pair one step further, every pair shifted by a
// small random offset. A customer's place in its pair is its seat index (0 for the first of a
// pair and for a single customer, 1 for the second). Placing a customer is
// cCustomer::SetQueueSpot, which starts its walk to the spot.
// Thread rule: built on the loading thread with the level, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/math/Vector2.h"

class cCustomer;

enum QueueKind : int32_t { kSeatQueue = 0, kExitQueue = 1 };

struct QueuePair {
    cCustomer* places[2] = {nullptr, nullptr};
    Vector2 offset;

    bool IsEmpty() const { return places[0] == nullptr && places[1] == nullptr; }
};

class cCustomerQueue {
public:
    explicit cCustomerQueue(int32_t kind) : mKind(kind) {}

    // The floats pos0_x, pos0_y, pos1_x, pos1_y, step_x, step_y, noise_x, noise_y and the int
    // queue_size of the section (0 when missing).
    void LoadFromIni(const std::string& file, const std::string& section);
    // True when the customer's partner already stands in the queue (the pair stays together
    // even in a full queue), otherwise while fewer pairs than queue_size stand in it.
    bool HasRoom(const cCustomer* customer) const;
    // Places the customer: beside its partner when the partner stands in its own place of a
    // pair, else in a new pair at the back with a random offset (two steps of gRand: y, then
    // x). Returns the pair index it was placed at.
    int32_t Join(cCustomer* customer);
    // Takes the customer out of its place. The queue moves up (every member placed again)
    // only when that leaves its pair empty.
    void Remove(cCustomer* customer);
    // Places every member again at its pair's spot.
    void Relayout();
    // Customers whose Alive flag was cleared leave their places (the queue moves up as for
    // Remove); the level calls it before dead objects are deleted.
    void PruneDeadLinks();

    // The spot of place (0 or 1) of pair i.
    Vector2 SpotOf(int32_t place, int32_t pairIndex, const Vector2& offset) const;
    int32_t GetKind() const { return mKind; }
    int32_t GetType() const { return mKind; }
    // Pairs standing in the queue.
    int32_t PairCount() const { return static_cast<int32_t>(mPairs.size()); }
    const std::vector<QueuePair>& GetPairs() const { return mPairs; }
    // The pair index of the customer, or -1.
    int32_t FindPair(const cCustomer* customer) const;
    int32_t GetSize() const { return mQueueSize; }
    const Vector2& GetPos0() const { return mPos0; }
    const Vector2& GetPos1() const { return mPos1; }
    const Vector2& GetStep() const { return mStep; }
    const Vector2& GetNoise() const { return mNoise; }

private:
    bool JoinPartner(cCustomer* customer, int32_t& pairIndex);
    void Place(cCustomer* customer, int32_t place, int32_t pairIndex, const Vector2& offset);

    int32_t mKind = kSeatQueue;
    std::vector<QueuePair> mPairs;
    Vector2 mPos0, mPos1;
    Vector2 mStep;
    Vector2 mNoise;
    int32_t mQueueSize = 0;
};

// The customer's place in a pair: its seat index, 0 or 1.
int32_t QueuePlaceOf(const cCustomer* customer);
