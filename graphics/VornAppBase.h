#pragma once
// The application object lives in the framework; the image classes reach it through here.
#include "framework/VornAppBase.h"
