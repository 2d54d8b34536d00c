#pragma once
// Where a scripted player's moves go: the game's window (GamePointer), or nowhere (a
// LookingPointer, which only notes that a move was there to make, so a player can see what it
// would do before it does it).
#include "tests/support/GameHarness.h"

namespace minigame_player {

class Pointer {
public:
    virtual ~Pointer() = default;
    // The pointer moves to (x, y).
    virtual void Move(int x, int y) = 0;
    // The pointer moves to (x, y), presses and releases the left button there.
    virtual void Click(int x, int y) = 0;
};

// Mouse messages to the game, handled at once.
class GamePointer final : public Pointer {
public:
    explicit GamePointer(testing_support::GameHarness& game) : mGame(game) {}
    void Move(int x, int y) override { mGame.MouseMove(x, y); }
    void Click(int x, int y) override { mGame.Click(x, y); }

private:
    testing_support::GameHarness& mGame;
};

// Reaches nothing; remembers the last point a move went to.
class LookingPointer final : public Pointer {
public:
    void Move(int x, int y) override { Note(x, y); }
    void Click(int x, int y) override {
        Note(x, y);
        clicked = true;
    }

    bool moved = false;
    bool clicked = false;
    int x = 0, y = 0;

private:
    void Note(int px, int py) {
        moved = true;
        x = px;
        y = py;
    }
};

}  // namespace minigame_player
