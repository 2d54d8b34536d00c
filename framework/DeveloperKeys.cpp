/*
 * Does the file work and builds the texts for screenshots, the image dump, the memory report and
 * the time overlay. A dump needs RecreateDumpFolder before its files are written, as that empties
 * the folder. Rows from DescribeImageMemory are sorted, and BuildImageListHtml links each to files
 * named after its position. WriteDumpImageFiles must get that same position as its index, and the
 * order output of SortImageRowsLargestFirst leads from it back to the unsorted row.
 */
#include "framework/DeveloperKeys.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "base/FileUtils.h"
#include "base/Format.h"
#include "devices/display/DirectDraw.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/FileSystem.h"

namespace {

// The sizes of one cell: "Label<BR>size" when the size is there, "&nbsp;" otherwise.
std::string SizeCell(const char* label, int64_t size) {
    return size != 0 ? std::string(label) + "<BR>" + CommaText(size) : std::string("&nbsp;");
}

std::string FlagCell(const char* label, bool flag) { return flag ? std::string(label) : std::string("&nbsp;"); }

std::string Cell(const std::string& text) { return "<TD>" + text + "</TD>\n"; }

// The number "image%d.png" reads from a name, as sscanf would: digits right after "image".
bool ReadScreenshotNumber(const std::string& name, int64_t& number) {
    if (name.compare(0, 5, "image") != 0) return false;
    size_t i = 5;
    bool negative = false;
    if (i < name.size() && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
    const size_t digits = i;
    number = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        // Held at INT32_MAX after each digit, so a long run of digits cannot overflow and still
        // counts as a very large number.
        number = std::min<int64_t>(number * 10 + (name[i] - '0'), INT32_MAX);
    }
    if (negative) number = -number;
    // Text after the digits is ignored, so "image12 copy.png" reads as 12, while "image.png" has
    // no digit and is passed over.
    return i > digits;
}

}  // namespace

std::string CommaText(int64_t n) {
    if (n < 0) return std::string();
    std::string digits = std::to_string(n);
    // Works from the right, so a comma put in does not shift the places still to come: 1234567
    // becomes 1234,567, then 1,234,567. Stopping at 0 keeps 123456 from getting a leading comma.
    for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// Goes one above the largest number and does not fill gaps: image1.png and image3.png give
// image4.png. A folder that cannot be listed counts as empty. The name is only computed, not
// reserved.
std::string NextScreenshotFileName(const std::string& folder) {
    std::vector<platform::FolderEntry> entries;
    int64_t largest = 0;
    bool found = false;
    if (platform::ListFolder(folder + "*.png", entries)) {
        for (const platform::FolderEntry& entry : entries) {
            int64_t number = 0;
            if (!ReadScreenshotNumber(entry.name, number)) continue;
            // The first number replaces the starting 0, so a lone image-5.png leaves -5 here.
            largest = found ? std::max(largest, number) : number;
            found = true;
        }
    }
    // Never below 1, whatever odd names lie there.
    const int64_t next = found ? std::max<int64_t>(largest + 1, 1) : 1;
    return folder + "image" + std::to_string(next) + ".png";
}

// Pixel sizes are worked out from the dimensions for the forms that exist: a palettized image of
// 100 x 50 counts 5000 index bytes plus 1024 for the palette, and 20000 more if mBits is there.
ImageMemoryRow DescribeImageMemory(MemoryImage& image) {
    ImageMemoryRow row;
    row.name = image.mName;
    row.width = image.GetWidth();
    row.height = image.GetHeight();
    const int64_t n = static_cast<int64_t>(row.width) * row.height;
    if (image.mBits) row.bits = 4 * n;
    if (image.IsPalettized()) row.palettized = n + 1024;
    if (auto* surfaceImage = dynamic_cast<DDImage*>(&image)) {
        // The surface it has, if any: describing a picture must not make one.
        if (platform::DisplaySurface* surface = surfaceImage->mSurface.get()) {
            platform::DDSurfaceDesc desc;
            if (surface->GetSurfaceDesc(&desc) == platform::DD_OK) {
                // Pitch is a row's length in bytes, padding included, so this can exceed 4 * n. If
                // the description fails, the size stays 0.
                row.surface = static_cast<int64_t>(desc.pitch) * desc.height;
            }
        }
    }
    if (image.mTextureRecord != nullptr) {
        row.textureType = image.mTextureRecord->mTextureType;
        row.texture = image.mTextureRecord->mTexMemSize;
    }
    if (image.NativeAlpha) row.nativeAlpha = image.IsPalettized() ? 1024 : 4 * n;
    if (image.RLAlpha) row.rlAlpha = n;
    if (image.RLAdditive) row.rlAdditive = n;
    row.isVolatile = image.Volatile;
    row.forced = image.Forced;
    row.hasAlpha = image.HasAlpha;
    row.hasTrans = image.HasTrans;
    return row;
}

const char* TextureTypeName(int32_t type) {
    switch (type) {
        case 1: return "A8R8G8B8";
        case 2: return "A4R4G4B4";
        case 4: return "R5G6B5";
        case 8: return "Palette8";
        default: return "";
    }
}

// Sorts positions first and moves the rows afterwards, because the comparison reads them. order[k]
// tells where row k stood before: totals of 10, 30 and 20 give 1, 2, 0.
void SortImageRowsLargestFirst(std::vector<ImageMemoryRow>& rows, std::vector<size_t>* order) {
    std::vector<size_t> index(rows.size());
    std::iota(index.begin(), index.end(), size_t{0});
    std::stable_sort(index.begin(), index.end(), [&rows](size_t a, size_t b) { return rows[a].Total() > rows[b].Total(); });
    std::vector<ImageMemoryRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : index) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
    if (order != nullptr) *order = std::move(index);
}

std::string BuildImageListHtml(const std::vector<ImageMemoryRow>& rows, const std::string& timeText) {
    // Sums each column in a row of its own, so that its Total() is the grand total.
    ImageMemoryRow totals;
    for (const ImageMemoryRow& row : rows) {
        totals.bits += row.bits;
        totals.palettized += row.palettized;
        totals.surface += row.surface;
        totals.texture += row.texture;
        totals.nativeAlpha += row.nativeAlpha;
        totals.rlAlpha += row.rlAlpha;
        totals.rlAdditive += row.rlAdditive;
    }
    std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + timeText + "</B></FONT><BR>\n";
    html += "Total Image Allocation: " + CommaText(totals.Total()) + " bytes<BR>";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (size_t k = 0; k < rows.size(); ++k) {
        const ImageMemoryRow& row = rows[k];
        // These names must match those in WriteDumpImageFiles; row 7 gets img0007.png and
        // thumb0007.jpg.
        const std::string img = FormatString("img%04d.png", static_cast<int>(k));
        const std::string thumb = FormatString("thumb%04d.jpg", static_cast<int>(k));
        html += "<TR>\n";
        html += "<TD><A HREF=" + img + "><IMG SRC=" + thumb + " WIDTH=64 HEIGHT=64></A></TD>\n";
        html += "<TD ALIGN=RIGHT>" + FormatString("%d x %d<BR>", row.width, row.height) + CommaText(row.Total()) +
                " bytes</TD>\n";
        html += Cell(SizeCell("mBits", row.bits));
        html += Cell(SizeCell("Palletized", row.palettized));
        html += Cell(SizeCell("DDSurface", row.surface));
        html += Cell(row.texture != 0 ? "Texture<BR>" + std::string(TextureTypeName(row.textureType)) + "<BR>" +
                                            CommaText(row.texture)
                                      : std::string("&nbsp;"));
        html += Cell(FlagCell("Volatile", row.isVolatile));
        html += Cell(FlagCell("Forced", row.forced));
        html += Cell(FlagCell("HasAlpha", row.hasAlpha));
        html += Cell(FlagCell("HasTrans", row.hasTrans));
        html += Cell(SizeCell("NativeAlpha", row.nativeAlpha));
        html += Cell(SizeCell("RLAlpha", row.rlAlpha));
        html += Cell(SizeCell("RLAdditive", row.rlAdditive));
        html += Cell(row.name.empty() ? std::string("&nbsp;") : row.name);
        html += "</TR>\n";
    }
    // This row has to keep the 14 columns of the image rows; flags and name have no sum and stay
    // blank.
    html += "<TR>\n<TD>Totals</TD>\n";
    html += Cell(CommaText(totals.Total()));
    html += Cell(CommaText(totals.bits));
    html += Cell(CommaText(totals.palettized));
    html += Cell(CommaText(totals.surface));
    html += Cell(CommaText(totals.texture));
    for (int i = 0; i < 4; ++i) html += Cell("&nbsp;");
    html += Cell(CommaText(totals.nativeAlpha));
    html += Cell(CommaText(totals.rlAlpha));
    html += Cell(CommaText(totals.rlAdditive));
    html += Cell("&nbsp;");
    html += "</TR>\n";
    html += "</TABLE></CENTER></BODY></HTML>\n";
    return html;
}

// Picks the source pixel under the middle of the thumbnail pixel: for a width of 640, x = 0 gives
// 320 / 64 = 5 and x = 63 gives 635. With x from 0 to 63 and a positive width the result stays
// below width, which WriteDumpImageFiles relies on.
int32_t ThumbnailSourceColumn(int32_t x, int32_t width) {
    return static_cast<int32_t>(static_cast<int64_t>((x + 0.5) * width) / 64);
}

int32_t ThumbnailSourceRow(int32_t y, int32_t height) {
    return static_cast<int32_t>(static_cast<int64_t>((y + 0.5) * height) / 64);
}

bool PrepareScreenshotFolder(const std::string& folder) {
    MakeDirectoryPath(folder);
    std::error_code error;
    // Decides the result, as the outcome of the creation call is not used. symlink_status looks at
    // a link itself and not at its target, so a link to a folder fails here too.
    const auto status = std::filesystem::symlink_status(platform::ResolvePath(folder), error);
    return !error && std::filesystem::is_directory(status);
}

bool RecreateDumpFolder(const std::string& folder) {
    // A link in the folder's place is removed as a link, and so is every link inside it.
    DeleteDirectoryTree(folder);
    // By now the old contents may be gone even if this fails; false tells the caller not to write
    // a dump there.
    if (!platform::MakeFolder(folder)) return false;
    // Whatever could not be taken away must not be a link the dump would write through.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(platform::ResolvePath(folder), error);
    return !error && std::filesystem::is_directory(status);
}

// pixels must hold width * height values with no gap between rows. Neither file is written when it
// is null or the full-size image cannot be created.
void WriteDumpImageFiles(const std::string& folder, size_t index, const uint32_t* pixels, int32_t width,
                         int32_t height) {
    if (pixels == nullptr) return;
    ImageLib::Image whole;
    if (!whole.Create(width, height)) return;
    std::copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), whole.GetBits());
    ImageLib::Image thumb;
    thumb.Create(64, 64);
    // Each thumbnail pixel copies one source pixel without blending, and the picture is squeezed
    // into a square whatever its proportions.
    for (int32_t y = 0; y < 64; ++y) {
        const int32_t sy = ThumbnailSourceRow(y, height);
        for (int32_t x = 0; x < 64; ++x) {
            thumb.GetBits()[y * 64 + x] = pixels[static_cast<size_t>(sy) * static_cast<size_t>(width) +
                                                 static_cast<size_t>(ThumbnailSourceColumn(x, width))];
        }
    }
    const int n = static_cast<int>(index);
    ImageLib::WriteJPEG(folder + FormatString("thumb%04d.jpg", n), thumb);
    ImageLib::WritePNG(folder + FormatString("img%04d.png", n), whole);
}

std::string BuildMemoryReportText(const MemoryReportFacts& f) {
    std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", f.is3D ? "On" : "Off", f.support);
    text += FormatString("Num Images: %d\r\n", f.imageCount);
    text += FormatString("Num Sounds: %d\r\n", f.soundCount);
    // Used memory is the total less the free part: 8388608 and 2097152 bytes show as 6,144/8,192
    // KB.
    text += "Video Memory: " + CommaText((f.videoTotal - f.videoFree) / 1024) + "/" + CommaText(f.videoTotal / 1024) +
            " KB\r\n";
    text += "Texture Memory: " + CommaText(f.textureTotal / 1024) + " KB\r\n";
    // The order follows texture types 1, 2, 4 and 8, as the count and byte arrays do.
    const char* names[4] = {"A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8"};
    for (int i = 0; i < 4; ++i) {
        text += FormatString("%s: %d - ", names[i], f.textureCount[i]) + CommaText(f.textureBytes[i] / 1024) + " KB\r\n";
    }
    return text;
}

// Multiplies in 64 bits: 30000 updates of 10 ms are 300000 ms, shown as 00:05:00. Negative times
// are not raised to 0 as in FormatDemoClock, so updatesLeft is expected to be 0 or more.
std::string FormatDemoTimeLeft(int32_t updatesLeft, int32_t frameTime) {
    const int64_t t = static_cast<int64_t>(updatesLeft) * frameTime;
    return FormatString("%02d:%02d:%02d", static_cast<int>(t / 3600000), static_cast<int>(t / 60000 % 60),
                        static_cast<int>(t / 1000 - (t / 60000) * 60));
}
