// Seeds for fuzz_atxt: animation files of each mode with curves, corner offsets and waits.
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string seeds[] = {
        "keys=11\nrate=30\ntype=ONCE\nkey_1=s(0.2,0.2) c(0)\nkey_11=s(1,1)\n",
        "keys=5\nrate=10\ntype=PING_PONG\ntime_wait_rnd=0.3\nkey_1=t(0,0)\nkey_3=in(0,0,5,5,10,0,15,5)\nkey_5=r(45) icos(1)\n",
        "keys=3\nrate=20\ntype=CIRCLE\ntime_wait=0.1\nkey_1=v(0,0,0,0,0,0,0,0)\nkey_3=v(1,2,3,4,5,6,7,8) pp(3,3)\n",
    };
    int n = 0;
    for (const std::string& s : seeds) {
        std::ofstream(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".atxt"), std::ios::binary) << s;
    }
    return 0;
}
