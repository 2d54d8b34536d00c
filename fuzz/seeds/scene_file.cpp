// Seeds for fuzz_scene_file: a scene with a node of every kind and keys with every attribute.
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The XML declaration follows the opening bracket directly because it must be the very first thing
// in the document. Some settings appear under two spellings, ftl and frame_time_length, interp and
// interpolation, so both are exercised. A quad lists four corners as x and y pairs around the
// shape. The controller addresses its own child by the id k, with command 1 at frame 2 and command
// 2 at frame 6, so that id must match in three places. Many keys carry few attributes or just a
// frame number, and Finish has a frame time of 0.
const char* const kScene = R"(<?xml version="1.0"?>
<body resource_group_id="Slide0">
  <object id="root">
    <animation ftl="0.05" loop="0">
      <key frame="0" position="0; 0" center="1; 1" scale="1; 1" angle="0.5" color="255, 255, 255, 0" acc="0"/>
      <key frame="20" position="10; 5" scale="1; 1" color="255, 255, 255, 255" interp="0" inherit="1"/>
    </animation>
    <childs>
      <object type="polygon" id="p" draw_mode="1" visibility="1">
        <animation frame_time_length="0.02"><key frame="0" quad="0; 0; 30; 0; 30; 20; 0; 20"/><key frame="5" quad="1; 1; 31; 1; 30; 20; 0; 20" visible="0"/></animation>
      </object>
      <object type="sprite" id="s" texture="IMAGE_X" derived="0">
        <animation ftl="0.05" loop="1"><key frame="0" texture_cell="1; 1" quad="0; 0; 8; 0; 8; 8; 0; 8" inherit_color="1"/><key frame="3" texture_cell="0; 0" interpolation="1"/></animation>
      </object>
      <object type="text" id="t" font="FONT_TEXT" text="txtStory0" text_align="0" text_line_spacing="-1" inherit_prop="0">
        <animation ftl="0.05"><key frame="0" text_begin_index="0" text_length="0"/><key frame="9" text_length="40" inherit_prop="1"/></animation>
      </object>
      <object type="sound" id="n" sound="SOUND_BTN_CLK">
        <animation ftl="0.05"><key frame="0" sound_cmd="1" sound_volume="0.5" sound_pan="-1"/><key frame="4" sound_start="2"/></animation>
      </object>
      <object type="controller" id="c">
        <animation ftl="0.05"><key frame="0"/><key frame="2" cntrl_cmd="1" cntrl_object="k"/><key frame="6" cntrl_cmd="2" cntrl_object="k"/></animation>
        <childs><object type="dummy" id="k" particle="1"><animation ftl="0.05"><key frame="0"/><key frame="1"/></animation></object></childs>
      </object>
      <object type="dummy" id="Finish"><animation ftl="0"><key frame="0"/><key frame="3"/></animation></object>
    </childs>
  </object>
</body>
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The text is written up to its terminating zero, which means a zero byte cannot be part of
    // the scene.
    std::ofstream(std::filesystem::path(argv[1]) / "scene.xml") << kScene;
    return 0;
}
