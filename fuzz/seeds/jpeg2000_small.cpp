// The seeds of fuzz_jpeg2000 (both pictures are 4 x 4, inside the small limit).
#include "fuzz/seeds/jpeg2000.cpp"
