/*
 * Holds the process-wide services pointer, null until an application publishes itself.
 */
#include "framework/widgets/WidgetAppServices.h"

WidgetAppServices* gWidgetAppServices = nullptr;

WidgetAppServices::~WidgetAppServices() = default;
