#pragma once
// The bitmap font of the game: glyphs cut from layer images as a font descriptor describes
// them. A font picks the descriptor's layers that fit its point size and tags, scales them when
// the point size or scale differs from a layer's design size, and draws every glyph of every
// layer in the order the layers' and glyphs' drawing orders give.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Rect.h"
#include "graphics/text/Font.h"

class FontData;
class FontLayerDef;
struct FontCharData;
class Image;
class MemoryImage;
class GraphicsHost;

// One descriptor layer in use by one font: the layer, the image its glyphs are cut from and
// where in that image each glyph lies. A layer drawn at its design size uses the layer's own
// image and rectangles; a scaled layer has an image and rectangles of its own, kept here and
// not in the shared descriptor, so fonts of other sizes never see them.
class ActiveFontLayer {
public:
    explicit ActiveFontLayer(const FontLayerDef* layer);
    // An owned scaled image is copied, so the copy draws the same glyphs.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer(ActiveFontLayer&& other) noexcept = default;
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    const FontLayerDef* GetLayerDef() const { return mLayer; }
    // The image glyphs are drawn from: the scaled image, else the layer's own; may be null.
    Image* GetImage() const;
    bool OwnsImage() const { return mScaledImage != nullptr; }
    // The glyph's rectangle in GetImage() for a mapped character; empty when the layer lacks it.
    IntRect GetGlyphRect(char16_t mapped) const;

    // A character's glyph data and rectangle, looked up once for the first 256 characters when
    // the layer is made active (drawing asks for them glyph by glyph).
    struct Glyph {
        const FontCharData* data = nullptr;
        IntRect rect;
    };
    Glyph GlyphOf(char16_t mapped) const;

private:
    friend class ImageFont;
    void FillGlyphTable();

    const FontLayerDef* mLayer;
    std::unique_ptr<MemoryImage> mScaledImage;
    std::map<char16_t, IntRect> mScaledRects;  // only for a scaled layer
    std::vector<Glyph> mFirstGlyphs;           // characters 0..255, once filled
};

class ImageFont : public Font {
public:
    // Loads a font descriptor; layer images are named relative to its folder and shared with
    // every other font that names the same file. A descriptor that fails to load leaves a font
    // that measures 0 and draws nothing (IsLoaded() tells).
    ImageFont(GraphicsHost* app, const std::string& descriptorPath);
    // The older form: glyphs side by side in `image` (not owned; it must outlive the font) and
    // their widths in a text file.
    ImageFont(Image* image, const std::string& widthFilePath);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int32_t StringWidth(const std::u16string& text) override;
    int32_t CharWidth(char16_t c) override;
    int32_t CharWidthAfter(char16_t c, char16_t previous) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                    const RgbaColor& color, const IntRect& clip) override;
    Font* Duplicate() override;

    virtual void RebuildActiveLayers();
    // Draws as DrawString; glyphRects (when given) receives the rectangle every queued glyph
    // covers, widthOut (when given) the advance of the whole string. The clip is not used: the
    // context clips.
    virtual void DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::u16string& text,
                              const RgbaColor& color, const IntRect& clip,
                              std::vector<IntRect>* glyphRects, int32_t* widthOut);
    virtual void SetPointSize(int32_t pointSize);
    virtual int32_t GetPointSize();
    virtual void SetScale(double scale);
    virtual int32_t GetDefaultPointSize();
    virtual bool AddTag(const std::u16string& tag);
    virtual bool RemoveTag(const std::u16string& tag);
    virtual bool HasTag(const std::u16string& tag);
    // The text of the descriptor's define of that name; empty when there is none.
    virtual std::u16string GetDefine(const std::u16string& name);
    // Brings the active layers and metrics up to date with point size, scale and tags.
    virtual void Prepare();

    // What other drawing code reads after Prepare(): the descriptor, the scale and the layers
    // in use, each with its image and this font's own glyph rectangles.
    bool IsLoaded() const;
    const FontData* GetFontData() const { return mFontData; }
    double GetScale() const { return mScale; }
    char16_t MapChar(char16_t c) const {
        return c < mFirstMapped.size() ? mFirstMapped[c] : MapCharInData(c);
    }
    const std::vector<ActiveFontLayer>& GetActiveLayers() const { return mActiveLayerList; }
    // The glyph rectangle of a mapped character in active layer `index`, and the image it is
    // cut from; false (empty rectangle, null image) for an index out of range.
    bool GetGlyph(size_t index, char16_t mapped, IntRect& rect, Image*& image) const;
    // The factor a layer's design metrics are drawn at: scale, times point size over the
    // layer's point size when the layer has one.
    double LayerFactor(const FontLayerDef& layer) const;

private:
    void BuildScaledLayer(ActiveFontLayer& active, double factor);
    char16_t MapCharInData(char16_t c) const;

    FontData* mFontData;
    GraphicsHost* mApp;
    int32_t mPointSize = 0;
    std::vector<std::u16string> mTagVector;
    bool mActiveListValid = false;
    std::vector<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    // MapChar of the characters 0..255, filled with the active layers.
    std::vector<char16_t> mFirstMapped;
};
