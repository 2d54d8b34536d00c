#pragma once
// The heap blocks of the game data code: the runtime's allocation and release.
#include <cstddef>

void* GameAlloc(size_t size);
void GameFree(void* block);
