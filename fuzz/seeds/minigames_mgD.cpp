// Seeds for fuzz_minigames_mgD: a making board, a pancake board and a skewer board, separated
// by zero bytes, whole and with holes.
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The numbered sections shrink step by step: [0] has an image position and two points, [1] has
    // one point, and [2] has just an image.
    const std::string origami =
        "[point]\npoint=p.tga\nselect=s.tga\nwrong=w.tga\n[offset]\nx=5\ny=5\n"
        "[0]\nimage=a.tga\nimage_x=10\nimage_y=10\nx0=20\ny0=20\nx1=60\ny1=20\n"
        "[1]\nimage=b.tga\nx0=30\ny0=0\n[2]\nimage=c.tga\n[money]\nx=500\ny=700\n";
    // Ten fillings come before the pancake, main and final sections; apple alone also has a small
    // image.
    const std::string pan =
        "[apple]\nimage=a.tga\nsmall=as.tga\n[banana]\nimage=b.tga\n[butter]\nimage=c.tga\n[cheese]\nimage=d.tga\n"
        "[chocolate]\nimage=e.tga\n[ikra]\nimage=f.tga\n[jam]\nimage=g.tga\n[mushrooms]\nimage=h.tga\n"
        "[slivki]\nimage=i.tga\n[tomato]\nimage=j.tga\n[pancake]\nx=500\ny=100\nimage=p.tga\n"
        "[main]\nx=600\ny=250\nradius=80\nstore_x=600\nstore_y=600\nstep=10\nwrong=w.tga\n[final]\nx=500\ny=100\nimage=f.tga\n";
    const std::string shashlik =
        "[tomato]\nx=500\ny=450\nsrc=t.tga\ndst=td.tga\n[onion]\nx=600\ny=450\nsrc=o.tga\ndst=od.tga\n"
        "[peper]\nx=700\ny=450\nsrc=p.tga\ndst=pd.tga\n[meat]\nx=800\ny=450\nsrc=m.tga\ndst=md.tga\n"
        "[main]\nwrong=w.tga\nx=950\ny=350\nstep=6\n[task]\nnum=4\nx=750\ny=150\nscale=0.5\n";
    // The separator is added as a char because a "\0" literal would count as an empty string and
    // add nothing. In the second seed, 90 characters end one letter into the image_y line of
    // section [0], and 120 end exactly after the chocolate section, so five fillings remain.
    // Editing the texts above moves both cuts. The third seed ends in two zero bytes, which leaves
    // its second and third parts empty.
    const std::string seeds[] = {
        origami + '\0' + pan + '\0' + shashlik,
        origami.substr(0, 90) + '\0' + pan.substr(0, 120) + '\0' + "[task]\nnum=0\n",
        "[0]\nimage=a.tga\n[1]\nimage=b.tga\nx0=1\n" + std::string(1, '\0') + '\0',
    };
    int n = 0;
    for (const std::string& s : seeds)
        std::ofstream(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".ini"), std::ios::binary) << s;
    return 0;
}
