// Animation files (.atxt) from the fuzzer: parsed, then played on an object in each mode
// for a while.
#include <cstddef>
#include <cstdint>

#include "gui/anim/AnimationTemplates.h"
#include "gui/objects/sObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sAnimation animation;
    animation.name = "fuzz";
    ParseAnimationText(animation, data, size);
    for (int32_t mode : {kAnimOnce, kAnimLoop, kAnimPingPong}) {
        sObj object;
        object.SetRestCorners({sPoint{0, 0}, sPoint{10, 0}, sPoint{10, 10}, sPoint{0, 10}});
        object.ApplyProperties();
        object.Animations().push_back(animation);
        object.PlayAnimationMode("fuzz", mode);
        for (int step = 0; step < 300; ++step) object.Update(step);
        object.SkipAnimationToEnd();
        object.PoseAtAnimationStart("fuzz");
    }
    return 0;
}
