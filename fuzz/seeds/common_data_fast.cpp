// The seeds of fuzz_common_data: the same "@part" files.
#include "fuzz/seeds/common_data.cpp"
