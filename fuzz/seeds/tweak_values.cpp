// Writes tweak-value source files: sites on the lines the fuzz target registers, with a
// string, an integer, a named constant, a real, comments, strings and a continued line.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    std::ofstream(dir + "/sites.cpp") << "int a = M(12);\n"
                                         "/* M(99) */ const char* b = \"M(\";\n"
                                         "\n"
                                         "double c = M1(1.5); // M(7)\n"
                                         "\n"
                                         "#define X \\\n"
                                         "  M(\"text\")\n"
                                         "\n"
                                         "\n"
                                         "\n"
                                         "int d = M2(kLimit);\n";
    std::ofstream(dir + "/empty.cpp") << "";
    return 0;
}
