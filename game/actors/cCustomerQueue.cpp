// Customer queues: their size from the map file.
#include "game/actors/cCustomerQueue.h"

#include "gui/data/IniRead.h"

void cCustomerQueue::LoadFromIni(const std::string& file, const std::string& section) {
    mSize = IniReadInt(file, section, "queue_size");
}
