// The seeds of fuzz_layout_file.
#include "fuzz/seeds/layout_file.cpp"
