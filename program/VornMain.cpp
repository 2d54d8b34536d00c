// The game program: finds its data beside itself, runs the game and returns 0 when it ended
// normally.
#include "shell/app/GameMain.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
