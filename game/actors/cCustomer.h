#pragma once
// An animal customer. Only what the level asks of a customer stands here yet; walking, wishes,
// moods and their drawing come with the customers.
// Thread rule: built on the main thread by the level, then main thread only.
#include "game/world/cObject.h"

class cCustomerProto;

class cCustomer : public cObject {
public:
    // The seat index in its pair and where on the entry path it starts (mirrored path or not).
    virtual void SetEntry(int seat, float pathFraction, int mirrored);
    void SetPartner(cCustomer* partner) { mPartner = partner; }
    cCustomer* GetPartner() const { return mPartner; }
    // The chain's last minigame result, handed on without a minigame; false when refused.
    virtual bool ReceiveDish(int grade, int state, int reward);
    // The table's wish is done for this customer.
    virtual void WishDone(cGameAction* wish);
    virtual void ReactBad();
    // Mood in hearts, 0..6.
    virtual int GetMoodLevel() const { return 0; }
    cCustomerProto* GetProto() const { return mProto; }
    // Tip bonus added to the points of a served wish.
    virtual int GetBonus() const { return 0; }
    // True while the customer dances to a song.
    virtual bool IsDancing() const { return false; }
    // Another song starts while it dances: one more song counted and a dance heart won.
    virtual void JoinSong() { mSongs += 1; }
    int GetSongs() const { return mSongs; }
    void PruneDeadLinks() override;

    int GetSeat() const { return mSeat; }
    float GetEntryFraction() const { return mEntryFraction; }
    int GetEntryMirrored() const { return mEntryMirrored; }

protected:
    cCustomer* mPartner = nullptr;
    cCustomerProto* mProto = nullptr;
    int mSeat = 0;
    float mEntryFraction = 0.0f;
    int mEntryMirrored = 0;
    int mSongs = 0;
};
