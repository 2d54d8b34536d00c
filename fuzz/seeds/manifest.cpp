// Seed manifests for fuzz_manifest: every resource kind, defaults, groups, animations and a
// few of the refused forms.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    // Takes exactly one folder, so a surplus argument is refused like a missing one.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The first seed is the full manifest. Its SetDefaults elements replace path and prefix
    // between the kinds, and !ref:FONT_SYS depends on the prefix FONT_ joined to the id SYS above
    // it. It also has attributes without a value, such as nopal and bold, and an empty item in the
    // delay list "1,2,,3". The short seeds each bend one or two things: the id X used twice, rows
    // of 0 with the anim word "bounce", a group without an id, loose text with the root left open,
    // and another root element.
    const std::vector<std::string> seeds = {
        "<?xml version=\"1.0\"?>\r\n<ResourceManifest>\r\n  <Resources id=\"Loading\">\r\n"
        "    <SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\r\n"
        "    <Image path=\"title.png\" alphacolor=\"FF00FF\" variant=\"v\" nopal ddsurface />\r\n"
        "    <Image id=\"SHEET\" path=\"sheet\" rows=\"2\" cols=\"4\" anim=\"PingPong\" framedelay=\"5\" "
        "begindelay=\"10\" enddelay=\"20\" perframedelay=\"1,2,,3\" framemap=\"0,1,2\" alphagrid=\"cel\"/>\r\n"
        "    <Image id=\"P\" path=\"!program\"/>\r\n"
        "    <SetDefaults path=\"sounds\" idprefix=\"SOUND_\"/>\r\n"
        "    <Sound id=\"CLICK\" path=\"click\" volume=\"0.5\" pan=\"-200\"/>\r\n"
        "  </Resources>\r\n  <Resources id=\"Game\">\r\n"
        "    <SetDefaults path=\"\" idprefix=\"FONT_\"/>\r\n"
        "    <Font id=\"SYS\" path=\"!sys:Arial\" size=\"12\" bold italic shadow underline />\r\n"
        "    <Font id=\"STRIP\" path=\"fonts/w.txt\" image=\"fonts/w.png\" tags=\"a, b\"/>\r\n"
        "    <Font id=\"REF\" path=\"!ref:FONT_SYS\"/>\r\n"
        "  </Resources>\r\n</ResourceManifest>\r\n",
        "<ResourceManifest><Resources id=\"A\"><Image id=\"X\" path=\"a\"/><Image id=\"X\" path=\"b\"/>"
        "</Resources></ResourceManifest>",
        "<ResourceManifest><Resources id=\"A\"><Image path=\"a\" anim=\"bounce\" rows=\"0\"/></Resources>"
        "</ResourceManifest>",
        "<ResourceManifest><Resources><Sound path=\"s\"/></Resources></ResourceManifest>",
        "<ResourceManifest><Resources id=\"A\"><Font id=\"F\" path=\"!sys:x\"/>text</Resources>",
        "<Other/>",
    };
    const std::filesystem::path folder = platform::ResolvePath(argv[1]);
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Binary mode keeps the \r\n of the first seed as it stands; text mode on Windows would
        // turn it into \r\r\n. The number in the name is the position in the list, so inserting a
        // seed renames those after it.
        std::ofstream out(folder / ("seed" + std::to_string(i) + ".xml"), std::ios::binary);
        out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    }
    return 0;
}
