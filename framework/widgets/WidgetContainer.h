#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/Rect.h"
#include "framework/widgets/WidgetFlags.h"
#include "graphics/context/Image.h"

class Graphics;
class Widget;
class WidgetManager;

// A node of the widget tree: an ordered list of child widgets (bottom first, not owned), a
// rectangle relative to the parent, a dirty flag and the walks that update, draw and hit-test
// the subtree. Children may be added, removed and reordered while any walk runs, also from
// nested main-loop steps; the update walk keeps its place through updateCursor and the other
// walks go over a snapshot and skip children that left meanwhile.
class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual IntRect GetRect() const;
    // The rectangles overlap (touching edges do not; an empty rectangle overlaps nothing).
    virtual bool Intersects(const WidgetContainer* other) const;
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    virtual void DisableWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool deleteWidgets, bool recursive);
    virtual void SetFocus(Widget* widget);
    // a is met before b in a depth-first walk of the subtree, children bottom first.
    virtual bool IsDrawnBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void SendToBack(Widget* widget);
    virtual void MoveBehind(Widget* widget, Widget* other);
    virtual void MoveInFrontOf(Widget* widget, Widget* other);
    virtual IntPoint GetManagerPosition() const;
    virtual void MarkChildDirty(Widget* child);
    virtual void MarkDirty();
    virtual void MarkChildDirtyUpward(Widget* child);
    virtual void MarkDirtyUpward();
    virtual void OnAddedToManager(WidgetManager* manager);
    virtual void OnRemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateAll(ModalFlags& modalFlags);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateFractionAll(ModalFlags& modalFlags, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(ModalFlags& modalFlags, Graphics* g);
    virtual void OnSystemColorsChangedAll();
    virtual void OnSystemColorsChanged();

    // The topmost widget of the subtree under (x, y) (relative to this node) that the flag
    // word lets the mouse reach; null when none. localX, localY get the point relative to it.
    Widget* FindWidgetAt(int32_t x, int32_t y, int32_t flags, int32_t* localX, int32_t* localY);

    ChildList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateCursorMoved = false;
    ChildList::iterator mUpdateCursor;
    int32_t mLastUpdateCount = 0;
    int32_t mUpdateCount = 0;
    bool mDirty = false;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mHasAlpha = false;
    bool mClips = true;
    FlagsMod mFlagsMod;
    int32_t mPriority = 0;

protected:
    // Inserts by priority starting from the hint: above every child of lower or equal priority
    // reached from there, below every child of higher priority.
    void InsertByPriority(Widget* widget, ChildList::iterator hint);
    // Common part of the four reordering operations.
    enum class OrderHint { End, Begin, AtOther, AfterOther };
    void Reorder(Widget* widget, Widget* other, OrderHint hint);
    // Takes the widget out of the children; moves updateCursor off it first.
    void EraseChild(ChildList::iterator position);
    // The current children, for walks that call out to widget code.
    std::vector<Widget*> SnapshotChildren() const;
    // A child of a snapshot still belongs here (it may have been removed since).
    bool IsStillChild(const Widget* widget) const;
};
