#pragma once
// A scene node that maps one cel of an image (a named resource of the manifest) onto its
// shape, and the key that picks the cel.
// Thread rule: main thread only.
#include <string>

#include "gui/scene/ScenePolygon.h"

class Image;

class SceneSpriteKey : public ScenePolygonKey {
public:
    void Reset() override;
    bool Assign(const SceneObjectKey* other) override;
    bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
    // "texture_cell": two whole numbers "column; row".
    bool SetAttribute(const std::string& name, const std::string& value) override;

    int32_t celColumn = 0;
    int32_t celRow = 0;
};

class SceneSprite : public ScenePolygon {
public:
    ~SceneSprite() override;
    void DrawContent(Graphics& g) override;
    std::unique_ptr<SceneObjectKey> CreateKey() override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    // "texture": the image's resource name.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void LoadResources() override;

    void SetTexture(const std::string& name);
    const std::string& GetTextureName() const { return mTextureName; }
    Image* GetImage() const { return mImage; }

    int32_t celColumn = 0;
    int32_t celRow = 0;

private:
    std::string mTextureName;
    Image* mImage = nullptr;  // the resource manager's
};
