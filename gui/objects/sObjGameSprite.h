#pragma once
// A sprite the game's screens pick and mark: it can show a generated highlight (a white
// silhouette with a dark rim) in place of its picture, and sparkles, small additive pictures
// that appear on random opaque pixels and fade out. Group, vertex and static flags and a text
// are kept for the screen that owns it.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/objects/sObjSprite.h"

struct sSparkle {
    sQuad quad{};
    sPoint position;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
    int32_t alpha = 0;
    sCountdown timer;
};

class sObjGameSprite : public sObjSprite {
public:
    sObjGameSprite();
    ~sObjGameSprite() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void Update(int32_t updateCount) override;

    // Builds the highlight picture from the sprite's image.
    virtual void BuildHighlight();
    // Shows the highlight in place of the picture (only once one is built).
    virtual void SetHighlighted(bool on);
    // count sparkles, each living between the two times (seconds).
    virtual void InitSparkles(int32_t count, float shortest, float longest);
    // Sparkles appear with that picture (not owned); a null picture does nothing.
    virtual void StartSparkles(MemoryImage* image);
    virtual void StopSparkles();

    const std::u16string& GetText() const { return mText; }
    int32_t GetGroup() const { return mGroup; }
    bool IsVertex() const { return mVertex; }
    bool IsStatic() const { return mStatic; }
    MemoryImage* GetHighlightImage() const { return mHighlight.get(); }
    bool IsHighlighted() const { return mHighlighted; }
    bool IsSparkling() const { return mSparkling; }
    const std::vector<sSparkle>& GetSparkles() const { return mSparkles; }

private:
    void UpdateSparkles();
    // Which pixels of the picture are not fully transparent, read once: taking the pixels of
    // a palettised picture every update would rebuild them (and its texture) every time.
    const std::vector<uint8_t>& OpaqueMask();

    std::u16string mText;
    int32_t mGroup = 0;
    bool mVertex = false;
    bool mStatic = false;
    std::unique_ptr<MemoryImage> mHighlight;
    bool mHighlighted = false;
    std::vector<sSparkle> mSparkles;
    MemoryImage* mSparkleImage = nullptr;
    bool mSparkling = false;
    std::vector<uint8_t> mOpaqueMask;
};
