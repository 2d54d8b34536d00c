// Writes command lines: each option, quoting, and numbers at their limits.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const char* lines[] = {
        "-play -demofile=\"my demo.dmo\"",
        "-record -recnum=3",
        "-playnum=-2147483648",
        "-playnum=99999999999999999999 -screensaver",
        "-changedir=/tmp/x -demofile=c:\\demos\\run.dmo",
    };
    int n = 0;
    for (const char* line : lines) std::ofstream(dir + "/line" + std::to_string(n++)) << line;
    return 0;
}
