/*
 * Forwards to malloc and free: new blocks are uninitialised, and freeing null does nothing.
 */
#include "gui/math/GameAlloc.h"

#include <cstdlib>

void* GameAlloc(size_t size) { return std::malloc(size); }

void GameFree(void* block) { std::free(block); }
