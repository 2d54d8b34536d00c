/*
 * Holds the published host as a plain pointer, which it never deletes.
 */
#include "game/GameHost.h"

namespace {
GameHost* gHost = nullptr;
}

GameHost::~GameHost() = default;

GameHost* GetGameHost() { return gHost; }
void SetGameHost(GameHost* host) { gHost = host; }
