/*
 * Keeps one view for the whole process, handed out by reference so that writer and readers share
 * it.
 */
#include "game/world/WorldView.h"

WorldView& PublishedWorldView() {
    static WorldView view;
    return view;
}
