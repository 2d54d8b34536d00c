#pragma once
// The episode map's sky: draws the sky picture at the screen's origin and holds the sun,
// moon and star pictures that the map screen draws over it. Layout type code 17.
// Thread rule: built on the loading or main thread, then main thread only.
#include "gui/objects/sObj.h"

class MemoryImage;

class sObjSky : public sObj {
public:
    sObjSky();
    ~sObjSky() override;

    // Only the centre: the sky builds no animations from its properties.
    void ApplyProperties() override;
    // The rest quad becomes the sky image's size from its first corner.
    void ResetSize() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;

    MemoryImage* GetSky() const { return mSky; }
    MemoryImage* GetSun() const { return mSun; }
    MemoryImage* GetMoon() const { return mMoon; }
    MemoryImage* GetStar() const { return mStar; }

private:
    MemoryImage* mSky = nullptr;
    MemoryImage* mSun = nullptr;
    MemoryImage* mMoon = nullptr;
    MemoryImage* mStar = nullptr;
};
