// System fonts on FreeType, with faces found through fontconfig.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "FontsConf.h"
#include "platform/TextFace.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with __SANITIZE_ADDRESS__, clang through __has_feature;
// either one brings in the leak checker interface that System() uses.
#define VORN_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_LEAK_CHECKS 1
#endif
#endif
#ifdef VORN_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// FreeType's library and faces are not safe to use from several threads at once, and the
// loading thread measures text while the main thread draws: one lock guards them all.
struct TextSystem {
    // Taken by Open, MeasureString, DrawString and the destructor of TextFace. It is not
    // recursive, so the methods of Impl, which run with it held, must not take it again.
    std::mutex lock;
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
};

// Made on first use and kept for the life of the process, so faces released during exit
// still find it.
TextSystem& System() {
    static TextSystem* system = [] {
#ifdef VORN_LEAK_CHECKS
        // fontconfig loses a few bytes of its own while it reads the system configuration.
        __lsan::ScopedDisabler notOurs;
#endif
        auto* s = new TextSystem();
        // A library or configuration that could not be made stays null, and Open then returns no
        // face.
        if (FT_Init_FreeType(&s->library) != 0) s->library = nullptr;
        // A separate configuration rather than fontconfig's current one. The system files are read
        // first, then the built-in text, and the font list is built last because it depends on the
        // directories both have named.
        s->config = FcConfigCreate();
        if (s->config) {
            FcConfigParseAndLoad(s->config, nullptr, FcTrue);
            FcConfigParseAndLoadFromMemory(s->config, reinterpret_cast<const FcChar8*>(text_config::kFontsConf), FcTrue);
            FcConfigBuildFonts(s->config);
        }
        return s;
    }();
    return *system;
}

// Converts font units to pixels, rounding halves away from zero; doubling the value lets half a
// unit be added exactly. At 1000 units per em and 16 pixels, 900 gives (28800 + 1000) / 2000 = 14,
// and -900 gives -14.
int32_t RoundScale(int64_t value, int32_t pixelSize, int32_t unitsPerEm) {
    if (unitsPerEm <= 0) return 0;
    const int64_t scaled = value * pixelSize * 2;
    const int64_t result = scaled >= 0 ? (scaled + unitsPerEm) / (2 * unitsPerEm)
                                       : -((-scaled + unitsPerEm) / (2 * unitsPerEm));
    return static_cast<int32_t>(result);
}

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// UTF-16 to code points; an unpaired surrogate stands for itself (and finds no glyph).
std::u32string ToCodePoints(const std::u16string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// One font file opened at the face's size.
struct OpenedFont {
    // Null marks a candidate that was tried and could not be used.
    FT_Face face = nullptr;
    bool embolden = false;
    bool transformed = false;
    // 16.16 fixed point, so 0x10000 stands for 1.0.
    FT_Matrix matrix{};
};

// Where a character's glyph comes from.
struct GlyphSource {
    // Points into Impl::opened, whose entries stay in place while others are added. Open clears
    // that map only before any character has been resolved.
    OpenedFont* font = nullptr;
    FT_UInt index = 0;
    // Whole pixels; 0 for control characters and for glyphs that do not load.
    int32_t advance = 0;
};

}  // namespace

// The state of one open face. The maps of fonts and glyphs grow while text is measured or drawn,
// so even the const methods that use them need the lock. Names and metrics are settled in Open,
// which lets the getters read them without it.
struct TextFace::Impl {
    std::string family;
    std::string file;
    int32_t pixelSize = 0;
    bool underline = false;
    int32_t ascent = 0;
    int32_t descent = 0;
    // Counted down from the top of the text, as ascent is, not from the baseline.
    int32_t underlineTop = 0;
    int32_t underlineThickness = 1;

    FcPattern* request = nullptr;
    FcFontSet* candidates = nullptr;                // best match first
    std::map<int, OpenedFont> opened;               // by candidate index; 0 is the face itself
    std::unordered_map<char32_t, GlyphSource> glyphs;

    // Runs with the system lock held, since closing a face changes the FreeType library it belongs
    // to.
    ~Impl() {
        for (auto& entry : opened) {
            if (entry.second.face) FT_Done_Face(entry.second.face);
        }
        if (candidates) FcFontSetDestroy(candidates);
        if (request) FcPatternDestroy(request);
    }

    // Opens candidate i at the face's size; null when it cannot be used.
    OpenedFont* OpenCandidate(int i) {
        auto found = opened.find(i);
        if (found != opened.end()) return found->second.face ? &found->second : nullptr;
        // The entry is made before the attempt, so each failure below leaves a null face behind
        // and the file is not tried again.
        OpenedFont& font = opened[i];
        TextSystem& sys = System();
        // Merges the request with the candidate's own pattern, including any emboldening or matrix
        // asked for by the rules. path, name and matrix point into the result, so they are used or
        // copied before it is destroyed at the end.
        FcPattern* prepared = FcFontRenderPrepare(sys.config, request, candidates->fonts[i]);
        if (!prepared) return nullptr;
        FcChar8* path = nullptr;
        int index = 0;
        FcBool embolden = FcFalse;
        FcMatrix* matrix = nullptr;
        if (FcPatternGetString(prepared, FC_FILE, 0, &path) == FcResultMatch && sys.library) {
            FcPatternGetInteger(prepared, FC_INDEX, 0, &index);
            FT_Face face = nullptr;
            if (FT_New_Face(sys.library, reinterpret_cast<const char*>(path), index, &face) == 0) {
                // Fonts with bitmaps only are refused, as LoadGlyph asks for outlines. A face that
                // fails here is closed at once and never stored.
                if (FT_IS_SCALABLE(face) && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
                    font.face = face;
                } else {
                    FT_Done_Face(face);
                }
            }
            // Only candidate 0 names the face; fallback fonts opened later must not change it. The
            // name comes from the font found, which may differ from the family asked for.
            if (font.face && i == 0) {
                file = reinterpret_cast<const char*>(path);
                FcChar8* name = nullptr;
                if (FcPatternGetString(prepared, FC_FAMILY, 0, &name) == FcResultMatch) {
                    family = reinterpret_cast<const char*>(name);
                }
            }
        }
        if (font.face) {
            if (FcPatternGetBool(prepared, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) font.embolden = embolden;
            if (FcPatternGetMatrix(prepared, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
                font.matrix.xx = static_cast<FT_Fixed>(matrix->xx * 65536.0);
                font.matrix.xy = static_cast<FT_Fixed>(matrix->xy * 65536.0);
                font.matrix.yx = static_cast<FT_Fixed>(matrix->yx * 65536.0);
                font.matrix.yy = static_cast<FT_Fixed>(matrix->yy * 65536.0);
                font.transformed = font.matrix.xx != 0x10000 || font.matrix.xy != 0 || font.matrix.yx != 0 ||
                                   font.matrix.yy != 0x10000;
                // Stays set on the face and applies to each later glyph load; an identity matrix
                // is left out.
                if (font.transformed) FT_Set_Transform(font.face, &font.matrix, nullptr);
            }
        }
        FcPatternDestroy(prepared);
        return font.face ? &font : nullptr;
    }

    // Leaves the glyph in the face's single slot, where the next load from the same font replaces
    // it, so the caller must use it before loading another.
    bool LoadGlyph(const GlyphSource& source) {
        if (!source.font) return false;
        FT_Face face = source.font->face;
        if (FT_Load_Glyph(face, source.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
        // Works on the loaded outline and so has to be repeated after each load, unlike the
        // transform, which the face keeps.
        if (source.font->embolden) FT_GlyphSlot_Embolden(face->glyph);
        return true;
    }

    // The font and glyph a character is drawn with: the face's own when it has one, else the
    // first other candidate that covers the character, else the face's missing-glyph box.
    const GlyphSource& Resolve(char32_t c) {
        auto found = glyphs.find(c);
        if (found != glyphs.end()) return found->second;
        GlyphSource source;
        OpenedFont* primary = OpenCandidate(0);
        if (primary) {
            source.font = primary;
            source.index = FT_Get_Char_Index(primary->face, c);
        }
        // The character sets fontconfig has already listed are checked first, so that only files
        // likely to have the glyph are opened.
        if (source.index == 0 && candidates) {
            for (int i = 1; i < candidates->nfont; ++i) {
                FcCharSet* charset = nullptr;
                if (FcPatternGetCharSet(candidates->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
                    !FcCharSetHasChar(charset, c)) {
                    continue;
                }
                OpenedFont* font = OpenCandidate(i);
                if (!font) continue;
                const FT_UInt index = FT_Get_Char_Index(font->face, c);
                // The font's own character map has the last word. If no candidate passes, source
                // keeps the primary font with index 0, the missing-glyph box.
                if (index == 0) continue;
                source.font = font;
                source.index = index;
                break;
            }
        }
        // Control characters take no width, which matches DrawString skipping them.
        if (c < 0x20 || c == 0x7F) {
            source.advance = 0;
        } else if (LoadGlyph(source)) {
            // Whole pixels, as the hinted advance gives them.
            source.advance = static_cast<int32_t>((source.font->face->glyph->advance.x + 32) >> 6);
        }
        // Failures are cached too. References to elements of an unordered_map survive later
        // insertions, so callers may keep using the result while other characters are added.
        return glyphs.emplace(c, source).first->second;
    }
};

// An inch has 72 points; adding 36 rounds to the nearest pixel, with negative sizes mirrored. 10
// points at 96 dots per inch give (960 + 36) / 72 = 13, and -10 gives -13. The product is formed
// in 64 bits and the result limited to the 32-bit range.
int32_t PointsToPixels(int32_t points, int32_t dotsPerInch) {
    const int64_t product = int64_t{points} * dotsPerInch;
    const int64_t result = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
    return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// Negative sizes give an empty bitmap. The pixel count is taken from the members, not the
// parameters, so width and height must be declared before pixels in the class.
CoverageBitmap::CoverageBitmap(int32_t w, int32_t h)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<size_t>(width) * height, 0) {}

TextFace::TextFace(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

TextFace::~TextFace() {
    std::lock_guard<std::mutex> guard(System().lock);
    // Released here by hand because the member's own destructor runs only after the guard has let
    // go of the lock.
    mImpl.reset();
}

// Has fontconfig sort the fonts by closeness to the request, takes the first that opens as the
// face and derives the metrics from it. Returns null if the text system did not start or no
// candidate can be used.
std::unique_ptr<TextFace> TextFace::Open(const std::string& family, int32_t pixelSize, bool bold, bool italic,
                                         bool underline) {
    TextSystem& sys = System();
    std::lock_guard<std::mutex> guard(sys.lock);
    if (!sys.config || !sys.library) return nullptr;

    // Declared after the guard, so an early return destroys the unfinished face while the lock is
    // still held.
    auto impl = std::make_unique<Impl>();
    impl->pixelSize = std::clamp(pixelSize, 1, 2048);
    impl->underline = underline;
    impl->request = FcPatternCreate();
    if (!impl->request) return nullptr;
    FcPatternAddString(impl->request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(impl->request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(impl->request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(impl->request, FC_PIXEL_SIZE, impl->pixelSize);
    FcPatternAddBool(impl->request, FC_SCALABLE, FcTrue);
    // FcFontSort expects both substitutions to have run: the configuration's rules first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(sys.config, impl->request, FcMatchPattern);
    FcDefaultSubstitute(impl->request);
    FcResult result = FcResultNoMatch;
    // FcTrue drops candidates that add no characters to those before them, which shortens the
    // fallback search in Resolve.
    impl->candidates = FcFontSort(sys.config, impl->request, FcTrue, nullptr, &result);
    if (!impl->candidates || impl->candidates->nfont == 0) return nullptr;
    // The first candidate that opens is the face; unusable ones are dropped from the front.
    while (impl->candidates->nfont > 0 && !impl->OpenCandidate(0)) {
        // The candidates move down by one, so the failure remembered for index 0 has to go;
        // otherwise the next one would be refused without being tried.
        impl->opened.clear();
        // The set releases only the patterns it still counts, so the one taken out is released
        // here.
        FcPatternDestroy(impl->candidates->fonts[0]);
        std::memmove(impl->candidates->fonts, impl->candidates->fonts + 1,
                     sizeof(FcPattern*) * static_cast<size_t>(impl->candidates->nfont - 1));
        --impl->candidates->nfont;
    }
    OpenedFont* primary = impl->candidates->nfont > 0 ? impl->OpenCandidate(0) : nullptr;
    if (!primary) return nullptr;

    FT_Face face = primary->face;
    const int32_t unitsPerEm = face->units_per_EM;
    int64_t winAscent = face->ascender;
    // FreeType gives the descender as negative below the baseline; descent is kept as a positive
    // distance.
    int64_t winDescent = -int64_t{face->descender};
    // The Windows ascent and descent replace the face's general ones when the font has an OS/2
    // table. Version 0xFFFF is FreeType's mark for a missing table.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    impl->ascent = RoundScale(winAscent, impl->pixelSize, unitsPerEm);
    impl->descent = RoundScale(winDescent, impl->pixelSize, unitsPerEm);
    // At least one pixel, so that the line does not vanish at small sizes.
    impl->underlineThickness = std::max(1, RoundScale(face->underline_thickness, impl->pixelSize, unitsPerEm));
    // The underline position is the centre of the line, below the baseline.
    impl->underlineTop = impl->ascent - RoundScale(face->underline_position, impl->pixelSize, unitsPerEm) -
                         impl->underlineThickness / 2;
    // Keeps the line from starting above the baseline. With ascent 14, position 0 and thickness 4
    // the top would be 12 and becomes 14; with position -2 and thickness 1 it is 16 and stays.
    impl->underlineTop = std::max(impl->underlineTop, impl->ascent);
    return std::unique_ptr<TextFace>(new TextFace(std::move(impl)));
}

const std::string& TextFace::GetFamilyName() const { return mImpl->family; }
const std::string& TextFace::GetFilePath() const { return mImpl->file; }
int32_t TextFace::GetPixelSize() const { return mImpl->pixelSize; }
int32_t TextFace::GetAscent() const { return mImpl->ascent; }
int32_t TextFace::GetDescent() const { return mImpl->descent; }
int32_t TextFace::GetHeight() const { return mImpl->ascent + mImpl->descent; }

// Returns the width of the widest line. It adds the same cached advances that move the pen in
// DrawString, without kerning, so a single line measures as far as the pen travels.
int32_t TextFace::MeasureString(const std::u16string& text) const {
    std::lock_guard<std::mutex> guard(System().lock);
    const std::u32string points = ToCodePoints(text);
    int64_t widest = 0;
    int64_t line = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        // A carriage return followed by a line feed ends two lines, but the second is empty and
        // cannot change the maximum.
        if (IsLineBreak(c)) {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += mImpl->Resolve(c).advance;
    }
    widest = std::max(widest, line);
    return static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX));
}

void TextFace::DrawString(CoverageBitmap& target, int32_t x, int32_t top, const std::u16string& text,
                          const TextClip& clip) const {
    std::lock_guard<std::mutex> guard(System().lock);
    // The part of the bitmap that may change.
    const int64_t clipLeft = std::max<int64_t>(clip.x, 0);
    const int64_t clipTop = std::max<int64_t>(clip.y, 0);
    // Added in 64 bits so that a clip reaching beyond the 32-bit range does not wrap. A negative
    // width or height leaves an empty area, and nothing is drawn.
    const int64_t clipRight = std::min<int64_t>(int64_t{clip.x} + clip.width, target.width);
    const int64_t clipBottom = std::min<int64_t>(int64_t{clip.y} + clip.height, target.height);
    if (clipLeft >= clipRight || clipTop >= clipBottom) return;

    // Lays one coverage value, at most 255, over a pixel inside the clip. It fills that share of
    // what is still uncovered: 128 on an empty pixel gives 128, and 128 again adds 128 x 127 / 255
    // = 63 for 191, so overlapping glyphs cannot wrap the byte.
    auto cover = [&](int64_t px, int64_t py, uint32_t value) {
        if (px < clipLeft || px >= clipRight || py < clipTop || py >= clipBottom || value == 0) return;
        uint8_t& dst = target.pixels[static_cast<size_t>(py) * target.width + static_cast<size_t>(px)];
        dst = static_cast<uint8_t>(dst + value * (255u - dst) / 255u);
    };

    const int64_t baseline = int64_t{top} + mImpl->ascent;
    int64_t pen = x;
    for (char32_t c : ToCodePoints(text)) {
        // Line breaks are skipped as well, so the whole text lands on one row; lines have to be
        // split before the call.
        if (c < 0x20 || c == 0x7F) continue;
        const GlyphSource& source = mImpl->Resolve(c);
        // Resolve keeps only font, index and advance, so the outline is loaded again. This must
        // follow Resolve, which may load other glyphs into the same slot.
        if (mImpl->LoadGlyph(source)) {
            FT_GlyphSlot slot = source.font->face->glyph;
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                const int64_t left = pen + slot->bitmap_left;
                // bitmap_top counts upwards from the baseline: with the baseline at 20 and a value
                // of 12, the first row is 8.
                const int64_t glyphTop = baseline - slot->bitmap_top;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    // The pitch is signed in FreeType, so the offset is formed in a signed type;
                    // an unsigned row would turn a negative pitch into a huge one.
                    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        uint32_t value = 0;
                        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                            // Stretches the grey levels to 0..255: with 17 levels, 16 becomes 255.
                            value = bitmap.num_grays > 1 ? line[col] * 255u / (bitmap.num_grays - 1u) : line[col];
                        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                            // Eight pixels to a byte, leftmost in the highest bit: column 10 is
                            // mask 0x20 of byte 1.
                            value = (line[col >> 3] & (0x80 >> (col & 7))) ? 255u : 0u;
                        }
                        cover(left + col, glyphTop + row, std::min(value, 255u));
                    }
                }
            }
        }
        // Advances even if the glyph could not be rendered, keeping the rest of the text where
        // measuring puts it.
        pen += source.advance;
    }

    // Comes after the glyphs because the line ends where the pen stopped; spaces are underlined
    // too.
    if (mImpl->underline) {
        for (int32_t row = 0; row < mImpl->underlineThickness; ++row) {
            for (int64_t px = x; px < pen; ++px) cover(px, int64_t{top} + mImpl->underlineTop + row, 255);
        }
    }
}

}  // namespace platform
