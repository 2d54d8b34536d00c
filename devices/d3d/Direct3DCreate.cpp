// The 3D interface of a display object and the adapter identity.
#include <cstring>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/SoftwareDevice.h"

namespace platform {
namespace {

// Holds no state: the display object given to Direct3D::Create is only tested for null, not kept.
class SoftwareDirect3D final : public Direct3D {
public:
    HResult CreateDevice(const DisplaySurfacePtr& target, Direct3DDevicePtr* out) override {
        if (out == nullptr) return DDERR_INVALIDPARAMS;
        // Cleared first, so each failure below leaves the caller with a null device.
        out->reset();
        // Taken before the target is checked, so a pending failure is used up even by a call with
        // a null target.
        if (const HResult fault = TakeDirect3DFailure(Direct3DCall::CreateDevice); Failed(fault))
            return fault;
        if (!target) return DDERR_INVALIDPARAMS;
        DDSurfaceDesc desc;
        target->GetSurfaceDesc(&desc);
        if (!(desc.caps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
        *out = std::make_shared<d3d::SoftwareDevice>(target);
        return D3D_OK;
    }
};

// Compares three characters only, so the rest of the date may follow the name; an unknown name
// counts as January.
int MonthOf(const char* name) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(name, kMonths[i], 3) == 0) return i + 1;
    return 1;
}

}  // namespace

HResult Direct3D::Create(const std::shared_ptr<DirectDraw>& directDraw, std::shared_ptr<Direct3D>* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    out->reset();
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::Create); Failed(fault)) return fault;
    if (!directDraw) return DDERR_INVALIDOBJECT;
    // Tested only here: an interface created earlier still makes devices after the profile turns
    // 3D off.
    if (!GetDirect3DProfile().available) return DDERR_UNSUPPORTED;
    *out = std::make_shared<SoftwareDirect3D>();
    return D3D_OK;
}

HResult GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DAdapterIdentifier* out) {
    if (out == nullptr || adapter != 0) return DDERR_INVALIDPARAMS;
    *out = D3DAdapterIdentifier();
    if (const HResult fault = TakeDirect3DFailure(Direct3DCall::GetAdapterIdentifier); Failed(fault))
        return fault;
    // One copy serves the whole call, so the flag and the description belong to the same profile
    // even if another thread sets a new one.
    const Direct3DProfile profile = GetDirect3DProfile();
    if (!profile.hasAdapterIdentifier) return DDERR_UNSUPPORTED;
    const std::string description =
        profile.description.empty() ? SoftwareDeviceDescription() : profile.description;
    // Copying at most size - 1 bytes keeps the final zero from the reset above, so a description
    // cut at 511 characters still ends properly.
    std::strncpy(out->driver, "vorn-d3d", sizeof out->driver - 1);
    std::strncpy(out->description, description.c_str(), sizeof out->description - 1);
    static const uint8_t guid[16] = {0x76, 0x6f, 0x72, 0x6e, 0x2d, 0x73, 0x6f, 0x66,
                                     0x74, 0x77, 0x61, 0x72, 0x65, 0x33, 0x64, 0x01};
    std::memcpy(out->deviceGuid, guid, sizeof guid);
    // The driver is this build: its date is the day it was compiled ("Mmm dd yyyy").
    const char* date = __DATE__;
    out->driverMonth = MonthOf(date);
    // __DATE__ pads a one-digit day with a space: "Mmm  5 yyyy" gives 0 * 10 + 5 = 5.
    out->driverDay = (date[4] == ' ' ? 0 : date[4] - '0') * 10 + (date[5] - '0');
    out->driverYear = (date[7] - '0') * 1000 + (date[8] - '0') * 100 + (date[9] - '0') * 10 + (date[10] - '0');
    return D3D_OK;
}

}  // namespace platform
