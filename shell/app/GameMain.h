#pragma once
// The game program's entry: the command line, the crash handler, the application's life.
// Thread rule: main thread only.
int GameMain(int argc, char** argv);
