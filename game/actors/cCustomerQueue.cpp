// Customer queues: joining beside a partner or at the back, leaving, moving up.
#include "game/actors/cCustomerQueue.h"

#include "game/actors/cCustomer.h"
#include "gui/data/IniRead.h"
#include "gui/math/GameRandom.h"

// Keeps a queue as a list of pairs, where a pair's index in mPairs is its position in line. A
// customer's seat index picks its place within the pair, and customers learn where to stand only
// through Place, which calls SetQueueSpot. Join fills a partner's pair or adds one at the back;
// Remove and PruneDeadLinks drop emptied pairs and call Relayout so the rest move up.
int32_t QueuePlaceOf(const cCustomer* customer) { return customer != nullptr && customer->GetSeatIndex() == 1 ? 1 : 0; }

void cCustomerQueue::LoadFromIni(const std::string& file, const std::string& section) {
    mPos0 = Vector2(IniReadFloat(file, section, "pos0_x"), IniReadFloat(file, section, "pos0_y"));
    mPos1 = Vector2(IniReadFloat(file, section, "pos1_x"), IniReadFloat(file, section, "pos1_y"));
    mStep = Vector2(IniReadFloat(file, section, "step_x"), IniReadFloat(file, section, "step_y"));
    mQueueSize = IniReadInt(file, section, "queue_size");
    mNoise = Vector2(IniReadFloat(file, section, "noise_x"), IniReadFloat(file, section, "noise_y"));
}

int32_t cCustomerQueue::FindPair(const cCustomer* customer) const {
    if (customer == nullptr) return -1;
    for (size_t i = 0; i < mPairs.size(); ++i)
        if (mPairs[i].places[0] == customer || mPairs[i].places[1] == customer) return static_cast<int32_t>(i);
    return -1;
}

// The limit counts pairs, not customers. Someone whose partner already queues fits even in a full
// queue, because no new pair is needed.
bool cCustomerQueue::HasRoom(const cCustomer* customer) const {
    const cCustomer* partner = customer != nullptr ? customer->GetPartner() : nullptr;
    if (partner != nullptr && FindPair(partner) >= 0) return true;
    return PairCount() < mQueueSize;
}

// With pos x 100, step x 30 and offset x 4, pair 2 stands at 100 + 60 + 4 = 164.
Vector2 cCustomerQueue::SpotOf(int32_t place, int32_t pairIndex, const Vector2& offset) const {
    const Vector2& pos = place == 1 ? mPos1 : mPos0;
    const float i = static_cast<float>(pairIndex);
    return Vector2(pos.x + mStep.x * i + offset.x, pos.y + mStep.y * i + offset.y);
}

void cCustomerQueue::Place(cCustomer* customer, int32_t place, int32_t pairIndex, const Vector2& offset) {
    customer->SetQueueSpot(mKind, pairIndex, SpotOf(place, pairIndex, offset));
}

bool cCustomerQueue::JoinPartner(cCustomer* customer, int32_t& pairIndex) {
    const cCustomer* partner = customer->GetPartner();
    if (partner == nullptr) return false;
    const int32_t partnerPlace = QueuePlaceOf(partner);
    for (size_t i = 0; i < mPairs.size(); ++i) {
        if (mPairs[i].places[partnerPlace] != partner) continue;
        const int32_t place = QueuePlaceOf(customer);
        // Two customers of one seat index never share a pair: the second takes a new one.
        if (mPairs[i].places[place] != nullptr && mPairs[i].places[place] != customer) return false;
        mPairs[i].places[place] = customer;
        pairIndex = static_cast<int32_t>(i);
        // Uses the pair's stored offset, so partners are shifted together and keep their spacing.
        Place(customer, place, pairIndex, mPairs[i].offset);
        return true;
    }
    return false;
}

// Does not check the size limit, so HasRoom has to be asked first. Returns the pair index, or -1
// for null.
int32_t cCustomerQueue::Join(cCustomer* customer) {
    if (customer == nullptr) return -1;
    int32_t pairIndex = -1;
    if (JoinPartner(customer, pairIndex)) return pairIndex;
    QueuePair pair;
    const int32_t place = QueuePlaceOf(customer);
    pair.places[place] = customer;
    // The offset is drawn once per pair and kept, so moving up shifts a pair by exactly one step.
    pair.offset.y = gRand.NextSignedFloat(mNoise.y);
    pair.offset.x = gRand.NextSignedFloat(mNoise.x);
    mPairs.push_back(pair);
    pairIndex = PairCount() - 1;
    Place(customer, place, pairIndex, pair.offset);
    return pairIndex;
}

void cCustomerQueue::Remove(cCustomer* customer) {
    if (customer == nullptr) return;
    for (auto it = mPairs.begin(); it != mPairs.end(); ++it) {
        for (cCustomer*& member : it->places)
            if (member == customer) member = nullptr;
        // A pair with one member left keeps its position and nobody moves. The return must follow
        // the erase, which invalidates the iterator.
        if (it->IsEmpty()) {
            mPairs.erase(it);
            Relayout();
            return;
        }
    }
}

void cCustomerQueue::Relayout() {
    for (size_t i = 0; i < mPairs.size(); ++i)
        for (int32_t place = 0; place < 2; ++place)
            if (cCustomer* member = mPairs[i].places[place])
                Place(member, place, static_cast<int32_t>(i), mPairs[i].offset);
}

// Reads IsAlive through the stored pointers, so it must run before dead customers are freed.
void cCustomerQueue::PruneDeadLinks() {
    bool emptied = false;
    for (QueuePair& pair : mPairs)
        for (cCustomer*& member : pair.places)
            if (member != nullptr && !member->IsAlive()) {
                member = nullptr;
                emptied = emptied || pair.IsEmpty();
            }
    if (!emptied) return;
    // Erasing waits until the loop is over, since it would invalidate the iteration above.
    std::erase_if(mPairs, [](const QueuePair& pair) { return pair.IsEmpty(); });
    Relayout();
}
