/*
 * Defines the process-wide host pointer, null at start, and the interface's destructor.
 */
#include "graphics/GraphicsHost.h"

GraphicsHost* gGraphicsHost = nullptr;

GraphicsHost::~GraphicsHost() = default;
