/*
 * Loads the BASS functions from bass.dll into one table that the whole process shares. The first
 * AcquireBassDll loads the library and has Resolve fill the table; later calls return the same
 * table and raise a count, which ReleaseBassDll lowers until the last release deletes it. Each
 * successful acquire therefore needs one release. The BassInstance methods are thin wrappers that
 * call through the table.
 */
#include "framework/audio/BassLibrary.h"

#include <mutex>

namespace audio {
namespace {

// Guards both variables below. gBass is set exactly while the count is above zero.
std::mutex gBassMutex;
BassInstance* gBass = nullptr;
int gBassReferences = 0;

// Nothing checks this cast: T must match the real signature and calling convention of the function
// that was looked up.
template <typename T>
T As(MusicEntryPoint p) {
    return reinterpret_cast<T>(p);
}

// Fills the table; false after telling fatal what is missing.
bool Resolve(BassInstance& b, MusicLibrary& lib, const MusicFatalError& fatal) {
    // After the first missing function the remaining lookups return null at once, so fatal is told
    // about one name rather than all that follow.
    bool missing = false;
    auto required = [&](const char* name) -> MusicEntryPoint {
        if (missing) return nullptr;
        MusicEntryPoint p = lib.Find(name);
        if (!p) {
            missing = true;
            if (fatal) fatal(std::string(name) + " function not found in bass.dll", "Error");
        }
        return p;
    };
    // Kept untyped, like musicLoad below, because its signature depends on the library version,
    // which is known only after BASS_SetConfig has been looked up.
    MusicEntryPoint init = required("BASS_Init");
    b.BASS_Free = As<bass::NoArgs>(required("BASS_Free"));
    b.BASS_Stop = As<bass::NoArgs>(required("BASS_Stop"));
    b.BASS_Start = As<bass::NoArgs>(required("BASS_Start"));
    b.BASS_GetVolume = required("BASS_GetVolume");
    b.BASS_GetInfo = required("BASS_GetInfo");
    b.BASS_GetVersion = As<bass::GetVersion>(required("BASS_GetVersion"));
    b.BASS_ChannelStop = As<bass::ChannelOp>(required("BASS_ChannelStop"));
    b.BASS_ChannelPlay = As<bass::ChannelPlay>(required("BASS_ChannelPlay"));
    b.BASS_ChannelPause = As<bass::ChannelOp>(required("BASS_ChannelPause"));
    b.BASS_ChannelSetAttributes = As<bass::ChannelSetAttributes>(required("BASS_ChannelSetAttributes"));
    b.BASS_ChannelGetAttributes = required("BASS_ChannelGetAttributes");
    b.BASS_ChannelSetPosition = As<bass::ChannelSetPosition>(required("BASS_ChannelSetPosition"));
    b.BASS_ChannelGetPosition = required("BASS_ChannelGetPosition");
    b.BASS_ChannelIsActive = As<bass::ChannelIsActive>(required("BASS_ChannelIsActive"));
    b.BASS_ChannelSetFlags = As<bass::ChannelSetFlags>(required("BASS_ChannelSetFlags"));
    b.BASS_ChannelSlideAttributes = required("BASS_ChannelSlideAttributes");
    b.BASS_ChannelIsSliding = required("BASS_ChannelIsSliding");
    b.BASS_ChannelGetLevel = required("BASS_ChannelGetLevel");
    b.BASS_ChannelSetSync = required("BASS_ChannelSetSync");
    b.BASS_ChannelRemoveSync = required("BASS_ChannelRemoveSync");
    b.BASS_ChannelGetData = required("BASS_ChannelGetData");
    b.BASS_FXSetParameters = required("BASS_FXSetParameters");
    b.BASS_FXGetParameters = required("BASS_FXGetParameters");
    b.BASS_ChannelSetFX = required("BASS_ChannelSetFX");
    b.BASS_ChannelRemoveFX = required("BASS_ChannelRemoveFX");
    MusicEntryPoint musicLoad = required("BASS_MusicLoad");
    b.BASS_MusicFree = As<bass::ChannelOp>(required("BASS_MusicFree"));
    b.BASS_MusicGetAttribute = required("BASS_MusicGetAttribute");
    b.BASS_MusicSetAttribute = As<bass::MusicSetAttribute>(required("BASS_MusicSetAttribute"));
    b.BASS_StreamCreateFile = As<bass::StreamCreateFile>(required("BASS_StreamCreateFile"));
    b.BASS_StreamFree = As<bass::ChannelOp>(required("BASS_StreamFree"));
    b.BASS_MusicGetOrders = required("BASS_MusicGetOrders");
    b.BASS_MusicGetOrderPosition = required("BASS_MusicGetOrderPosition");
    b.BASS_SampleLoad = required("BASS_SampleLoad");
    b.BASS_SampleFree = required("BASS_SampleFree");
    b.BASS_SampleSetInfo = required("BASS_SampleSetInfo");
    b.BASS_SampleGetInfo = required("BASS_SampleGetInfo");
    b.BASS_SampleGetChannel = required("BASS_SampleGetChannel");
    b.BASS_SampleStop = required("BASS_SampleStop");
    b.BASS_ErrorGetCode = As<bass::ErrorGetCode>(required("BASS_ErrorGetCode"));
    // The table may be half filled here; the caller discards it.
    if (missing) return false;

    // Either volume function will do, so neither goes through required; code that uses one must
    // check it for null.
    b.BASS_SetGlobalVolumes = As<bass::SetGlobalVolumes>(lib.Find("BASS_SetGlobalVolumes"));
    b.BASS_SetVolume = lib.Find("BASS_SetVolume");
    if (!b.BASS_SetGlobalVolumes && !b.BASS_SetVolume) {
        if (fatal) fatal("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll", "Error");
        return false;
    }
    b.BASS_SetConfig = As<bass::SetConfig>(lib.Find("BASS_SetConfig"));
    b.BASS_GetConfig = As<bass::GetConfig>(lib.Find("BASS_GetConfig"));
    // The presence of BASS_SetConfig is what marks version 2. It decides whether the Init2 and
    // MusicLoad2 or the Init1 and MusicLoad1 pointers are filled, so check version2 before calling
    // through either pair.
    b.version2 = b.BASS_SetConfig != nullptr;
    if (b.version2) {
        // These three are optional even in version 2 and may stay null.
        b.BASS_PluginLoad = lib.Find("BASS_PluginLoad");
        b.BASS_ChannelGetLength = lib.Find("BASS_ChannelGetLength");
        b.BASS_ChannelPreBuf = lib.Find("BASS_ChannelPreBuf");
        b.BASS_Init2 = As<bass::Init2>(init);
        b.BASS_MusicLoad2 = As<bass::MusicLoad2>(musicLoad);
    } else {
        b.BASS_Init1 = As<bass::Init1>(init);
        b.BASS_MusicLoad1 = As<bass::MusicLoad1>(musicLoad);
    }
    return true;
}

}  // namespace

// The 1 asks BASS to restart from the beginning; ChannelResume passes 0 to go on from where the
// channel stands.
void BassInstance::MusicPlay(uint32_t handle) const { BASS_ChannelPlay(handle, 1); }

void BassInstance::MusicPlayFromPosition(uint32_t handle, int order, uint32_t flags) const {
    BASS_ChannelStop(handle);
    // The top bit marks the position as an order, held in the low 16 bits: order 5 gives
    // 0x80000005. Widening through int64_t extends the sign, so BASS receives 0xFFFFFFFF80000005.
    const int32_t position = int32_t(0x80000000u | (uint32_t(order) & 0xFFFFu));
    BASS_ChannelSetPosition(handle, uint64_t(int64_t(position)));
    BASS_ChannelSetFlags(handle, flags);
    // Played without restart, which would throw away the position just set.
    BASS_ChannelPlay(handle, 0);
}

void BassInstance::ChannelResume(uint32_t handle) const { BASS_ChannelPlay(handle, 0); }

void BassInstance::StreamPlay(uint32_t handle, bool restart, uint32_t flags) const {
    BASS_ChannelSetFlags(handle, flags);
    BASS_ChannelPlay(handle, restart ? 1 : 0);
}

bool BassInstance::MusicSetAmplify(uint32_t handle, int amount) const {
    BASS_MusicSetAttribute(handle, 0, uint32_t(amount));
    return true;
}

// When a table already exists, library is ignored. fatal is called with the lock held, so it must
// not acquire or release BASS itself. A failure returns null and leaves no table or count behind,
// so a later call can try again.
BassInstance* AcquireBassDll(std::shared_ptr<MusicLibrary> library, const MusicFatalError& fatal) {
    std::lock_guard lock(gBassMutex);
    if (gBass) {
        ++gBassReferences;
        return gBass;
    }
    if (!library || !library->Load()) {
        if (fatal) fatal("Can't find bass.dll.", "Error");
        return nullptr;
    }
    auto instance = std::make_unique<BassInstance>();
    // The table shares ownership of the library, so that its function pointers do not outlive it.
    instance->library = library;
    if (!Resolve(*instance, *library, fatal)) return nullptr;
    gBass = instance.release();
    gBassReferences = 1;
    return gBass;
}

void ReleaseBassDll() {
    std::lock_guard lock(gBassMutex);
    // A release with no table does nothing. After the last one, pointers that AcquireBassDll
    // handed out are no longer valid.
    if (gBass && --gBassReferences == 0) {
        delete gBass;
        gBass = nullptr;
    }
}

}  // namespace audio
