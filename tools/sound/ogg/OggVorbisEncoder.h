#pragma once
// Ogg Vorbis encoding of 16-bit samples (one or two channels, interleaved). This function is the only global symbol of the
// object it is built into (see tools/CMakeLists.txt): the Vorbis encoder library is linked
// into that object with its names made local, because the framework links the integer
// Vorbis decoder, whose functions have the same names and other structures.
#include <cstddef>
#include <cstdint>

extern "C" {

// Calls append with the file's bytes, in order. 0 on success. The encoder uses no clock and
// no random numbers: the same samples give the same bytes.
int VornEncodeOggVorbis(const int16_t* samples, size_t frames, int channels, int rate,
                        void (*append)(void* context, const uint8_t* bytes, size_t count), void* context);
}
