#pragma once
#include <cstdint>

// Flag bits that decide, per node of the widget tree, which walks reach it.
namespace WidgetFlag {
constexpr int32_t Update = 0x01;      // Update and UpdateFraction are called
constexpr int32_t MarkDirty = 0x02;   // marked dirty on every update walk
constexpr int32_t Draw = 0x04;        // Draw is called
constexpr int32_t Clip = 0x08;        // drawing is clipped to the node (when it clips)
constexpr int32_t AllowMouse = 0x10;  // the subtree takes part in hit tests
constexpr int32_t AllowFocus = 0x20;  // below a modal widget: the focus is taken away
}  // namespace WidgetFlag

// The manager's own flag word: every bit but MarkDirty.
constexpr int32_t kDefaultWidgetFlags = 0x3D;

// Bits to add and bits to remove; applied as (flags | add) & ~remove.
struct FlagsMod {
    int32_t add = 0;
    int32_t remove = 0;

    int32_t Apply(int32_t flags) const { return (flags | add) & ~remove; }
    bool operator==(const FlagsMod&) const = default;
};

// Passed down every update, draw and hit-test walk: the word for nodes at or above the base
// modal widget, the word for nodes below it, and which of the two is in effect. Once a walk
// has passed the base modal widget, aboveModal stays set for the rest of that walk.
struct ModalFlags {
    int32_t flags = 0;
    int32_t belowFlags = 0;
    bool aboveModal = false;

    int32_t GetFlags() const { return aboveModal ? flags : belowFlags; }
    bool Has(int32_t flag) const { return (GetFlags() & flag) != 0; }
};

// Applies a node's FlagsMod to both words for the life of the guard and restores both words on
// leaving, also when unwinding through an exception. aboveModal is left as the walk set it.
class ModalFlagsGuard {
public:
    ModalFlagsGuard(ModalFlags& modalFlags, const FlagsMod& mod)
        : mModalFlags(modalFlags), mSavedFlags(modalFlags.flags),
          mSavedBelowFlags(modalFlags.belowFlags) {
        modalFlags.flags = mod.Apply(modalFlags.flags);
        modalFlags.belowFlags = mod.Apply(modalFlags.belowFlags);
    }
    ~ModalFlagsGuard() {
        mModalFlags.flags = mSavedFlags;
        mModalFlags.belowFlags = mSavedBelowFlags;
    }
    ModalFlagsGuard(const ModalFlagsGuard&) = delete;
    ModalFlagsGuard& operator=(const ModalFlagsGuard&) = delete;

private:
    ModalFlags& mModalFlags;
    int32_t mSavedFlags;
    int32_t mSavedBelowFlags;
};
