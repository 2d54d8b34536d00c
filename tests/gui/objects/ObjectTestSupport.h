/*
 * Lets a test describe pictures, build objects on them and read back what they did. `AddPicture`
 * records a size, a pixel function and a table entry, and an object made afterwards finds them by
 * key when `Make` applies its properties. Loading goes through `PictureServices`, which paints the
 * pixels, while the listener and the font keep what reaches them for later checks. Pictures and
 * fonts must therefore be registered before the object that uses them is made. `TearDown` takes
 * all of it apart in the reverse direction: images, objects, then tables.
 */
#pragma once
// What the object tests share: services whose images carry pixels, a font of fixed widths,
// a listener that records every event, and objects built from properties as a layout builds
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/text/Font.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"
#include "tests/support/FakeGuiServices.h"

namespace gui_objects_test {

using PixelFunction = std::function<uint32_t(int32_t x, int32_t y)>;

// Images are drawn by a pixel function per path.
class PictureServices : public FakeGuiServices {
public:
    // The base class supplies an image of the registered size and the pixels are painted over it.
    // Both maps are keyed by the path without the ".png" that the table record carries.
    MemoryImage* LoadImage(const std::string& path) override {
        MemoryImage* image = FakeGuiServices::LoadImage(path);
        auto it = pictures.find(path);
        // A failed load, or a path without a pixel function, passes through just as the base class
        // returned it.
        if (image == nullptr || it == pictures.end()) return image;
        const int32_t w = image->GetWidth(), h = image->GetHeight();
        std::vector<uint32_t> bits(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) bits[static_cast<size_t>(y * w + x)] = it->second(x, y);
        image->SetBits(bits.data(), w, h, true);
        return image;
    }
    std::map<std::string, PixelFunction> pictures;
};

// Every character is `width` pixels wide.
class FixedFont : public Font {
public:
    // The height and ascent live in the base class, so they are set in the body rather than in the
    // initialiser list.
    explicit FixedFont(int32_t charWidth = 10, int32_t height = 20, int32_t ascent = 16)
        : width(charWidth) {
        mHeight = height;
        mAscent = ascent;
    }
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    int32_t StringWidth(const std::u16string& text) override {
        return width * static_cast<int32_t>(text.size());
    }
    int32_t CharWidth(char16_t) override { return width; }
    int32_t CharWidthAfter(char16_t, char16_t) override { return width; }
    // Nothing is painted: the position and text are kept, the colour and the clip rectangle are
    // dropped.
    void DrawString(Graphics*, int32_t x, int32_t y, const std::u16string& text, const RgbaColor&,
                    const IntRect&) override {
        drawn.push_back({x, y, text});
    }
    // The caller owns the copy. It starts with the texts recorded so far and records its own from
    // then on.
    Font* Duplicate() override { return new FixedFont(*this); }

    struct Drawn {
        int32_t x, y;
        std::u16string text;
    };
    int32_t width;
    std::vector<Drawn> drawn;
};

// Events are kept as one line of text each, in order of arrival, so a test can compare a whole
// sequence at once.
class RecordingListener : public sListener {
public:
    void OnClick(std::string name) override { events.push_back("click " + name); }
    void OnToggle(std::string name, bool checked) override {
        events.push_back("toggle " + name + (checked ? " on" : " off"));
    }
    // The number is left out of the event line and kept in `values`, where it can be compared with
    // a tolerance.
    void OnValueChanged(std::string name, float value) override {
        events.push_back("value " + name);
        values.push_back(value);
    }
    void OnListSelect(std::string name, std::u16string text) override {
        events.push_back("select " + name);
        texts.push_back(text);
    }
    // The line holds name, item, index and kind, for example "slide slideFood e 4 1".
    void OnSlideSelect(std::string name, std::string item, int32_t index, int32_t kind) override {
        events.push_back("slide " + name + " " + item + " " + std::to_string(index) + " " +
                         std::to_string(kind));
    }
    void OnAnimationEnd(std::string name, std::string animation) override {
        events.push_back("end " + name + " " + animation);
    }
    std::vector<std::string> events;
    std::vector<float> values;
    std::vector<std::u16string> texts;
};

using Properties = std::vector<std::pair<std::string, std::string>>;

// Corners run from the top left to top right, bottom right and bottom left, and tests index them
// in that order. `Box(10, 100, 200, 60)` has corner 2 at (210, 160).
inline sQuad Box(float x, float y, float w, float h) {
    return {sPoint{x, y}, sPoint{x + w, y}, sPoint{x + w, y + h}, sPoint{x, y + h}};
}

// Services, an image table of keyed pictures and a clean generator; images given back at the end.
class ObjectTest : public ::testing::Test {
protected:
    // A fixed seed gives each test the same random sequence, whatever ran before it. A fixture
    // that overrides this has to call it.
    void SetUp() override {
        ResetGameRandom();
        SeedRandom(1);
    }
    void TearDown() override {
        // Objects give back their images while the image table still exists, so this comes before
        // the tables are cleared.
        for (auto& o : objects_) o->ReleaseImages();
        objects_.clear();
        ClearImageTable();
        ClearTextTable();
    }

    // A table image of w x h pixels in columns x rows cels.
    void AddPicture(const std::string& key, int32_t w, int32_t h, int32_t columns = 1,
                    int32_t rows = 1, PixelFunction pixel = [](int32_t, int32_t) { return 0xFF808080u; }) {
        services_.images["img\\" + key] = {w, h};
        services_.pictures["img\\" + key] = std::move(pixel);
        // Records pile up and the table is set from the whole list again, so pictures added
        // earlier stay known.
        records_.push_back({key, "img\\" + key + ".png", false, columns, rows});
        SetImageTable(records_);
    }

    // An object of class T with the quad, the properties and the parent, its properties applied.
    template <class T>
    T& Make(const std::string& name, const sQuad& quad, const Properties& properties = {},
            sObj* parent = nullptr) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        object->SetRestCorners(quad);
        object->SetParent(parent);
        // Name, corners and parent are set before the properties are applied. Properties go in by
        // list order and a key may appear twice, which a map would not allow.
        for (const auto& [key, value] : properties) object->AddProperty(key, value);
        object->ApplyProperties();
        T& ref = *object;
        // Only the pointer moves into the vector, so the returned reference stays valid when the
        // vector grows. It ends with `TearDown`.
        objects_.push_back(std::move(object));
        return ref;
    }

    sObj& Root() {
        // Built on first use, so tests that need no parent have no root. It is kept in `objects_`
        // and released like the others.
        if (root_ == nullptr) root_ = &Make<sObj>("root", Box(0, 0, 1024, 768));
        return *root_;
    }

    PictureServices services_;
    std::vector<sImageRecord> records_;
    std::vector<std::unique_ptr<sObj>> objects_;
    sObj* root_ = nullptr;
    RecordingListener listener_;
};

}  // namespace gui_objects_test
