#pragma once
// An episode's upgrade catalogue. Only what the level asks of it stands here yet; the
// catalogue itself comes with the shop.
// Thread rule: main thread, or the loading thread while it builds a level.
struct sProfile;
class cWorld;

class cUpgradeCatalog {
public:
    void ReadProfileLevels(const sProfile&) {}
    // Shows the bought upgrades' objects in the world.
    void ApplyToWorld(cWorld*) {}
    // Rating of the restaurant, 0..5.
    float GetRating() const { return 0.0f; }
};

// The catalogue of episode 0..3 (clamped).
cUpgradeCatalog& UpgradeCatalog(int episode);
