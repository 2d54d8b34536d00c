// Finding references of the data that point at nothing.
#include "tools/content/ReferenceCheck.h"

#include <set>

#include "tools/content/LayoutBinary.h"

namespace content {
namespace {

// One element kept from the manifest. An attribute that the tag lacks leaves its field empty, the
// same as one written with an empty value.
struct ManifestEntry {
    std::string element;  // Image, Sound, Font
    std::string id;
    std::string path;
    std::string image;  // fonts: their strip image
};

// The elements of a resource manifest with their attributes, by a plain scan of its tags.
std::vector<ManifestEntry> ScanManifest(const std::string& xml) {
    // Works in document order because a SetDefaults element changes the paths of the elements
    // after it, until the next SetDefaults with a path.
    std::vector<ManifestEntry> entries;
    std::string defaultPath;
    size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        // Comments are skipped whole, so elements commented out yield no entries. An unclosed
        // comment ends the scan and keeps what was found before it.
        if (xml.compare(pos, 4, "<!--") == 0) {
            const size_t end = xml.find("-->", pos);
            if (end == std::string::npos) break;
            pos = end + 3;
            continue;
        }
        const size_t end = xml.find('>', pos);
        if (end == std::string::npos) break;
        const std::string tag = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        // The slash ends a name too: "Font/" gives "Font", and a closing tag gives an empty name,
        // which matches no element below.
        const size_t nameEnd = tag.find_first_of(" \t\r\n/");
        ManifestEntry e;
        e.element = tag.substr(0, nameEnd);
        std::string id, path, image;
        bool havePath = false;
        // Each round takes one name="value" pair and resumes after its closing quote. In `Image
        // id="A"` the search starts at 5, finds '=' at 8, takes the name from 6, the quotes at 9
        // and 11, and goes on at 12. A tag without attributes has nameEnd at npos and skips the
        // loop; a value without double quotes ends it, keeping the pairs already read.
        for (size_t a = nameEnd; a != std::string::npos && a < tag.size();) {
            const size_t eq = tag.find('=', a);
            if (eq == std::string::npos) break;
            const size_t nameStart = tag.find_last_of(" \t\r\n", eq) + 1;
            const std::string name = tag.substr(nameStart, eq - nameStart);
            const size_t q1 = tag.find('"', eq);
            const size_t q2 = q1 == std::string::npos ? q1 : tag.find('"', q1 + 1);
            if (q2 == std::string::npos) break;
            const std::string value = tag.substr(q1 + 1, q2 - q1 - 1);
            if (name == "id") e.id = value;
            if (name == "path") e.path = value, havePath = true;
            if (name == "image") e.image = value;
            a = q2 + 1;
        }
        // havePath tells path="" from no path at all: the first clears the default, the second
        // leaves the earlier one in force.
        if (e.element == "SetDefaults" && havePath) {
            // Ends the default in a slash so that it can be put straight before a path:
            // "data/images" becomes "data/images/". An empty one stays empty, since a lone slash
            // would change the paths joined to it.
            defaultPath = e.path.empty() || e.path.back() == '/' ? e.path : e.path + "/";
        } else if (e.element == "Image" || e.element == "Sound" || e.element == "Font") {
            // A path starting with '!' is kept as written; CheckReferences relies on that first
            // character to leave it out of the file search.
            if (!e.path.empty() && e.path[0] != '!') e.path = defaultPath + e.path;
            entries.push_back(e);
        }
    }
    return entries;
}

// Tests for a file by reading it and dropping the bytes, so each call costs a full read.
bool Exists(const DataAccess& data, const std::string& path) {
    std::string ignored;
    return data.read(path, &ignored);
}

// The path as given, else with one of the extensions appended; the one found, or "".
std::string Probe(const DataAccess& data, const std::string& path, std::initializer_list<const char*> extensions) {
    if (Exists(data, path)) return path;
    for (const char* ext : extensions) {
        if (Exists(data, path + ext)) return path + ext;
    }
    return "";
}

// Lets an image-table path match a picture stored in another format: "data/a.png" becomes
// "data/a", to which Probe then adds its extensions.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Collects what stands before the first tab of each line; lines without a tab give no key. The
// text is taken as 16-bit units, low byte first, after a two-byte mark: 41 00 is 0x0041, 'A'.
std::set<std::string> TextKeys(const std::string& bytes) {
    std::set<std::string> keys;
    std::string line;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = uint8_t(bytes[i]) | unsigned(uint8_t(bytes[i + 1])) << 8;
        if (unit == '\n') {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) keys.insert(line.substr(0, tab));
            line.clear();
        } else if (unit != '\r') {
            // Units outside ASCII become '?', so keys can be told apart only by their ASCII
            // characters.
            line.push_back(unit < 0x80 ? char(unit) : '?');
        }
    }
    // The last line may lack a newline, so its key is taken here.
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) keys.insert(line.substr(0, tab));
    return keys;
}

// Gathers the names of the whole tree, root included, before any object is checked; a reference
// may therefore name an object that comes later or higher in the tree.
void CollectNames(const LayoutObject& object, std::set<std::string>* names) {
    names->insert(object.name);
    for (const LayoutObject& child : object.children) CollectNames(child, names);
}

// rfind from position 0 can match only at the start, so the rest of the string is not searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Holds references and a pointer to the caller's data, which must outlive it. It is filled by
// position in CheckReferences, so the order of the fields matters there.
struct LayoutContext {
    const DataAccess& data;
    const std::string& layout;
    const std::set<std::string>& objects;
    const std::set<std::string>& imageKeys;
    const std::set<std::string>& textKeys;
    const std::set<std::string>& fonts;
    std::vector<std::string>* problems;
};

// Chooses the check by the property's key and reports at most one problem for each property. An
// empty image key is accepted, while an empty text key or font is looked up like any other value.
void CheckObject(const LayoutContext& c, const LayoutObject& object) {
    for (const auto& [key, value] : object.properties) {
        std::string problem;
        if (StartsWith(key, "_keyImg") && !value.empty() && !c.imageKeys.count(value)) {
            problem = "no image-table key \"" + value + "\"";
        } else if (key == "_keyText" && !c.textKeys.count(value)) {
            problem = "no text key \"" + value + "\"";
        } else if ((key == "_sFont" || key == "_sFontActive" || key == "_sFontPressed") && !c.fonts.count(value)) {
            problem = "no font \"" + value + "\" in data/data.xml";
        } else if (StartsWith(key, "_sAniLoad_") && !Exists(c.data, "data/animations/" + value + ".atxt")) {
            problem = "no animation template data/animations/" + value + ".atxt";
        } else if (key == "_keyEff" && !Exists(c.data, "data/effect/" + value + ".eff")) {
            problem = "no effect file data/effect/" + value + ".eff";
        } else if ((StartsWith(key, "_sEff") || StartsWith(key, "_sSound")) && !c.objects.count(value)) {
            problem = "no object \"" + value + "\" in the layout";
        }
        if (!problem.empty()) c.problems->push_back("layout " + c.layout + ", object " + object.name + ", " + key + ": " + problem);
    }
    for (const LayoutObject& child : object.children) CheckObject(c, child);
}

// The sound table: a section without links plays the manifest's sound "SOUND_" + its name; a
// link names an earlier section. Blanks inside names do not count, as the INI reader has it.
void CheckSoundTable(const std::string& ini, const std::set<std::string>& sounds, std::vector<std::string>* problems) {
    // sections and linked run in parallel: linked[i] tells whether section i has had a link line.
    std::vector<std::string> sections;
    std::vector<bool> linked;
    std::set<std::string> earlier;
    size_t start = 0;
    while (start < ini.size()) {
        size_t end = ini.find('\n', start);
        if (end == std::string::npos) end = ini.size();
        std::string line;
        for (size_t i = start; i < end; ++i) {
            if (ini[i] != ' ' && ini[i] != '\t' && ini[i] != '\r') line.push_back(ini[i]);
        }
        start = end + 1;
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // A section counts as earlier only once the next one opens, so a link to its own
            // section is reported.
            if (!sections.empty()) earlier.insert(sections.back());
            sections.push_back(line.substr(1, line.size() - 2));
            linked.push_back(false);
        } else if (!sections.empty() && StartsWith(line, "link") && line.find('=') != std::string::npos) {
            // Set even when the target is empty: such a link is not looked up, yet it still frees
            // the section from needing a manifest sound.
            linked.back() = true;
            const std::string target = line.substr(line.find('=') + 1);
            if (!target.empty() && !earlier.count(target))
                problems->push_back("data/sound/sound.ini: [" + sections.back() + "] links \"" + target +
                                    "\", which is no earlier section");
        }
    }
    // Waits for the end of the table, since a link may stand on any line of its section. A section
    // "[A B]" without links needs the sound "SOUND_AB".
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!linked[i] && !sounds.count("SOUND_" + sections[i]))
            problems->push_back("data/sound/sound.ini: [" + sections[i] + "]: no sound SOUND_" + sections[i] +
                                " in data/data.xml");
    }
}

}  // namespace

// Returns one message for each problem, so an empty result means none was found. A missing file is
// reported and the checks go on. Fonts, text keys and image keys are gathered before the layouts,
// which are checked against them.
std::vector<std::string> CheckReferences(const DataAccess& data) {
    std::vector<std::string> problems;
    std::string dtm;
    LayoutSet set;
    std::string error;
    if (!data.read("data/data.dtm", &dtm)) {
        problems.push_back("data/data.dtm is missing");
    } else if (!ReadLayoutFile(reinterpret_cast<const uint8_t*>(dtm.data()), dtm.size(), &set, &error)) {
        problems.push_back("data/data.dtm: " + error);
    }

    std::string text;
    std::set<std::string> textKeys;
    // Without this file textKeys stays empty, so each _keyText in the checked objects is reported
    // as well.
    if (!data.read("data/data.txt", &text)) problems.push_back("data/data.txt is missing");
    else textKeys = TextKeys(text);

    std::string xml;
    std::set<std::string> fonts, sounds;
    if (!data.read("data/data.xml", &xml)) problems.push_back("data/data.xml is missing");
    for (const ManifestEntry& e : ScanManifest(xml)) {
        if (e.element == "Font") fonts.insert(e.id);
        if (e.element == "Sound") sounds.insert(e.id);
        if (e.path.empty() || e.path[0] == '!') continue;
        std::string found;
        if (e.element == "Sound") found = Probe(data, e.path, {".wav", ".ogg", ".au", ".mp3"});
        if (e.element == "Image") found = Probe(data, e.path, {".png", ".jpg", ".jpeg", ".tga", ".gif"});
        // Fonts get no extensions to try: their path must name the file exactly.
        if (e.element == "Font") found = Probe(data, e.path, {});
        if (found.empty()) problems.push_back("data/data.xml: " + e.element + " " + e.id + ": no file " + e.path);
        if (e.element == "Font" && !e.image.empty() && Probe(data, e.image, {".png", ".tga"}).empty())
            problems.push_back("data/data.xml: Font " + e.id + ": no image " + e.image);
    }

    std::string ini;
    // The sound table is optional; its absence is no problem.
    if (data.read("data/sound/sound.ini", &ini)) CheckSoundTable(ini, sounds, &problems);

    std::set<std::string> imageKeys;
    for (const ImageEntry& image : set.images) {
        // Added before the picture is looked for, so a missing picture is reported once here and
        // not again for each object that uses the key.
        imageKeys.insert(image.key);
        const std::string found = Probe(data, WithoutExtension(image.path), {".png", ".jpg", ".jpeg", ".tga", ".gif"});
        if (found.empty()) {
            problems.push_back("image table: " + image.key + ": no picture " + image.path);
            continue;
        }
        int columns = 0, rows = 0;
        // cells may be unset, and the grid is compared only when it succeeds. It gets the path
        // found, whose extension may differ from the table's.
        if (data.cells && data.cells(found, &columns, &rows) && (columns != image.columns || rows != image.rows)) {
            problems.push_back("image table: " + image.key + ": the picture has " + std::to_string(columns) + "x" +
                               std::to_string(rows) + " cells, the table " + std::to_string(image.columns) + "x" +
                               std::to_string(image.rows));
        }
    }

    for (const Layout& layout : set.layouts) {
        // Made anew for each layout, so an effect or sound reference cannot be met by an object of
        // another layout.
        std::set<std::string> objects;
        CollectNames(layout.root, &objects);
        const LayoutContext context{data, layout.name, objects, imageKeys, textKeys, fonts, &problems};
        // The root of "Main" carries start-up settings only.
        if (layout.root.type != 0) CheckObject(context, layout.root);
    }
    return problems;
}

}  // namespace content
