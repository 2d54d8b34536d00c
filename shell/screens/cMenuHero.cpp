#include "shell/screens/cMenuHero.h"

#include "gui/data/IniRead.h"

void cMenuHero::Load(const std::string& path) {
    mX = IniReadInt(path, "param", "x");
    mY = IniReadInt(path, "param", "y");
    mIdleTime = IniReadInt(path, "param", "idle_time");
    mIdleTimeDelta = IniReadInt(path, "param", "idle_time_delta");
    mActionTime = IniReadInt(path, "param", "action_time");
    mActionTimeDelta = IniReadInt(path, "param", "action_time_delta");
    mPhase = 0;
    mTimer = mIdleTime;
}

void cMenuHero::Release() {}

void cMenuHero::Update() {}

void cMenuHero::Draw(Graphics*) {}
