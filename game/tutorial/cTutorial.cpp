// The process-wide tutorial.
#include "game/tutorial/cTutorial.h"

cTutorial& Tutorial() {
    static cTutorial tutorial;
    return tutorial;
}

uint8_t gTutorialIntro = 0;
