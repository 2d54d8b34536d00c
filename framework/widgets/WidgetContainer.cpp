/*
 * Keeps an ordered list of child widgets and carries updates, drawing, hit tests and dirty marks
 * through the tree. The list runs from back to front by ascending priority: drawing follows it
 * forwards and hit testing backwards. Hooks called on the way may add, remove or reorder children,
 * so most walks use a snapshot and recheck each entry, while the update walks share a cursor that
 * EraseChild keeps valid. Dirty marks climb to the root, where overlapping siblings are marked
 * too. A node's manager pointer is set before its added hook runs and cleared after its removed
 * hook.
 */
#include "framework/widgets/WidgetContainer.h"

#include <algorithm>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"

// The initialiser reads mChildren, so that member has to be declared before mUpdateCursor.
WidgetContainer::WidgetContainer() : mUpdateCursor(mChildren.end()) {}

WidgetContainer::~WidgetContainer() = default;

IntRect WidgetContainer::GetRect() const { return IntRect(mX, mY, mWidth, mHeight); }

// Touching edges do not count: spans 0 to 10 and 10 to 20 are apart. Each rectangle is in its own
// parent's coordinates, so the result has meaning only for siblings.
bool WidgetContainer::Intersects(const WidgetContainer* other) const {
    const IntRect a = GetRect();
    const IntRect b = other->GetRect();
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    // 64-bit ends: rectangles near the int limits must not wrap.
    return a.x < int64_t{b.x} + b.width && b.x < int64_t{a.x} + a.width &&
           a.y < int64_t{b.y} + b.height && b.y < int64_t{a.y} + a.height;
}

std::vector<Widget*> WidgetContainer::SnapshotChildren() const {
    return std::vector<Widget*>(mChildren.begin(), mChildren.end());
}

// Compares pointers without following them, so a snapshot entry may be tested even after its
// widget was deleted.
bool WidgetContainer::IsStillChild(const Widget* widget) const { return HasWidget(widget); }

bool WidgetContainer::HasWidget(const Widget* widget) const {
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

// Keeps the list sorted whatever the hint says; the hint decides only the place among equals. With
// priorities 0, 0, 5, a new 0 hinted at the end steps back over the 5 and lands after the second
// 0, while hinted at the beginning it lands before the first.
void WidgetContainer::InsertByPriority(Widget* widget, ChildList::iterator hint) {
    const int32_t priority = widget->mPriority;
    auto pos = hint;
    while (pos != mChildren.end() && (*pos)->mPriority < priority) ++pos;
    if (pos == mChildren.end() || (*pos)->mPriority > priority) {
        while (pos != mChildren.begin() && (*std::prev(pos))->mPriority > priority) --pos;
    }
    mChildren.insert(pos, widget);
}

// Moves the update cursor off the node before it is freed and tells the running walk not to
// advance again. This needs a list type whose other iterators survive an insertion or erasure.
void WidgetContainer::EraseChild(ChildList::iterator position) {
    if (mUpdateCursor == position) {
        ++mUpdateCursor;
        mUpdateCursorMoved = true;
    }
    mChildren.erase(position);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (widget == nullptr || HasWidget(widget)) return;
    // The end as hint puts a new child in front of the others of its priority.
    InsertByPriority(widget, mChildren.end());
    widget->mManager = mManager;
    widget->mParent = this;
    // Without a manager the added hook waits: it runs when this container is itself attached and
    // OnAddedToManager comes down the tree.
    if (mManager != nullptr) {
        widget->OnAddedToManager(mManager);
        widget->MarkDirtyUpward();
        mManager->RecheckHover();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    if (!HasWidget(widget)) return;
    // Detaching comes before the parent link is cut, because the repaint of the uncovered area is
    // passed on through the parent. The widget is not deleted; it stays with the caller.
    if (widget->mManager != nullptr) widget->DetachFromManager();
    widget->mParent = nullptr;
    // The removal hooks may have reordered or removed children: look the widget up again.
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it != mChildren.end()) EraseChild(it);
}

void WidgetContainer::DisableWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool deleteWidgets, bool recursive) {
    // Taking the front child until none is left also catches children that removal hooks add
    // meanwhile. With both options set, the grandchildren are removed and deleted before their
    // parent.
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveWidget(child);
        if (recursive) child->RemoveAllWidgets(deleteWidgets, recursive);
        if (deleteWidgets) delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

namespace {

// 0: neither met yet, 1: a met first, 2: b met first.
int32_t FindFirstOf(const WidgetContainer* node, const Widget* a, const Widget* b) {
    // Visits a node before its descendants and siblings in list order, which is the order DrawAll
    // paints in. Whichever widget is met first is thus painted lower.
    for (const Widget* child : node->mChildren) {
        if (child == a) return 1;
        if (child == b) return 2;
        const int32_t found = FindFirstOf(child, a, b);
        if (found != 0) return found;
    }
    return 0;
}

}  // namespace

// An ancestor counts as below its descendants. If only a is in this tree the answer is true, and
// if neither is, false.
bool WidgetContainer::IsDrawnBelow(const Widget* a, const Widget* b) const {
    // A widget is not below itself: pushing the hovered widget as modal keeps its hover.
    if (a == b) return false;
    return FindFirstOf(this, a, b) == 1;
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : SnapshotChildren()) {
        if (!IsStillChild(child)) continue;
        // Setting the flag first makes the child's own MarkDirty return at once in MarkChildDirty,
        // which saves a search for overlapping siblings per child when all get marked anyway.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::Reorder(Widget* widget, Widget* other, OrderHint hint) {
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end()) return;
    EraseChild(it);
    // Chosen only after the erase, since an iterator to the removed node would be invalid. An
    // other that is null, not a child or the widget itself leaves the end as hint.
    ChildList::iterator from = mChildren.end();
    if (hint == OrderHint::Begin) {
        from = mChildren.begin();
    } else if (hint == OrderHint::AtOther || hint == OrderHint::AfterOther) {
        auto found = std::find(mChildren.begin(), mChildren.end(), other);
        if (found != mChildren.end()) from = hint == OrderHint::AtOther ? found : std::next(found);
    }
    // Priority outranks the request: moving a widget of priority 0 in front of one of priority 5
    // only brings it to the front of the 0s.
    InsertByPriority(widget, from);
    widget->OnOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) { Reorder(widget, nullptr, OrderHint::End); }

void WidgetContainer::SendToBack(Widget* widget) { Reorder(widget, nullptr, OrderHint::Begin); }

void WidgetContainer::MoveBehind(Widget* widget, Widget* other) {
    Reorder(widget, other, OrderHint::AtOther);
}

void WidgetContainer::MoveInFrontOf(Widget* widget, Widget* other) {
    Reorder(widget, other, OrderHint::AfterOther);
}

// Adds the offsets up to and including the root's: a widget at x 5 in a parent at 10 under a root
// at 0 gives 15.
IntPoint WidgetContainer::GetManagerPosition() const {
    if (mParent == nullptr) return IntPoint{mX, mY};
    const IntPoint p = mParent->GetManagerPosition();
    return IntPoint{mX + p.x, mY + p.y};
}

// The cast holds because mParent is set only by AddWidget, which takes a Widget. A node without a
// parent just records the mark for itself.
void WidgetContainer::MarkDirty() {
    if (mParent != nullptr)
        mParent->MarkChildDirty(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyUpward() {
    if (mParent != nullptr)
        mParent->MarkChildDirtyUpward(static_cast<Widget*>(this));
    else
        mDirty = true;
}

// The early return, together with setting the flag before looking at siblings, ends the recursion
// between widgets that overlap each other. It also means a widget that is already marked spreads
// nothing, so callers that need a fresh spread clear mDirty first.
void WidgetContainer::MarkChildDirty(Widget* child) {
    if (child->mDirty) return;
    MarkDirty();
    child->mDirty = true;
    // Only the top level is drawn selectively; deeper nodes just pass the mark up.
    if (mParent != nullptr) return;
    // What lies behind shows through such a child, so the siblings beneath must be painted again
    // as well, not just those above.
    if (child->mHasAlpha) {
        MarkChildDirtyUpward(child);
        return;
    }
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    for (++it; it != mChildren.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) MarkChildDirty(sibling);
    }
}

// Unlike MarkChildDirty this does not stop at a child that is already marked, so a hidden or moved
// widget still gets its old surroundings repainted.
void WidgetContainer::MarkChildDirtyUpward(Widget* child) {
    MarkDirtyUpward();
    child->mDirty = true;
    if (mParent != nullptr) return;
    const auto at = std::find(mChildren.begin(), mChildren.end(), child);
    if (at == mChildren.end()) return;

    // Downward until an opaque sibling covers the child's visible area.
    const IntRect area = child->GetRect().Intersection(IntRect(0, 0, mWidth, mHeight));
    // Steps back before reading, so the first sibling looked at is the one directly beneath the
    // child.
    for (auto it = at; it != mChildren.begin();) {
        --it;
        Widget* sibling = *it;
        if (!sibling->mVisible) continue;
        // Two opposite corners are enough to prove that one rectangle covers another. The -1 is
        // there because ends are exclusive: x 0 with width 40 has its last column at 39.
        if (!sibling->mHasAlpha && !sibling->mHasTransparencies &&
            sibling->Contains(area.x, area.y) &&
            sibling->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            // Nothing beneath this sibling can show in the area, so the walk ends. Its own mark
            // spreads to the siblings above that overlap it.
            sibling->MarkDirty();
            break;
        }
        if (sibling->Intersects(child)) MarkChildDirty(sibling);
    }
    // Upward over everything that overlaps it.
    for (auto it = at; it != mChildren.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) MarkChildDirty(sibling);
    }
}

void WidgetContainer::OnAddedToManager(WidgetManager* manager) {
    for (Widget* child : SnapshotChildren()) {
        if (!IsStillChild(child)) continue;
        // The pointer is set before the call so that the child's hook and its descendants can
        // already use the manager.
        child->mManager = manager;
        child->OnAddedToManager(manager);
    }
    MarkDirty();
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* manager) {
    for (Widget* child : SnapshotChildren()) {
        // A removal detaches the children before this hook runs; they are told only once.
        if (!IsStillChild(child) || child->mManager == nullptr) continue;
        // The child keeps its manager pointer until its hook has returned, and only then loses it.
        manager->DisableWidget(child);
        child->OnRemovedFromManager(manager);
        child->mManager = nullptr;
    }
}

void WidgetContainer::Update() { ++mUpdateCount; }

void WidgetContainer::UpdateAll(ModalFlags& modalFlags) {
    ModalFlagsGuard guard(modalFlags, mFlagsMod);
    if (modalFlags.Has(WidgetFlag::MarkDirty)) MarkDirty();
    if (mManager == nullptr) return;
    // Runs Update once per manager count. A child that is moved forward during the walk is met a
    // second time, and a nested walk may reach it too, but neither updates it again while the
    // count is unchanged.
    if (modalFlags.Has(WidgetFlag::Update) && mManager->mUpdateCount != mLastUpdateCount) {
        mLastUpdateCount = mManager->mUpdateCount;
        Update();
    }
    // Removals and reorderings during the walk move the cursor on and set the moved flag; a
    // nested walk of this node (a modal wait inside an update) leaves the cursor at the end
    // with the flag set, so this walk stops there instead of stepping past the end.
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end()) {
        mUpdateCursorMoved = false;
        Widget* child = *mUpdateCursor;
        // Tested on each round because an update may have detached this node. The flag is set
        // before the call, so the modal widget itself already counts as above.
        if (mManager != nullptr && child == mManager->mBaseModalWidget)
            modalFlags.aboveModal = true;
        child->UpdateAll(modalFlags);
        // If the first of A, B, C removes itself, EraseChild has already moved the cursor to B,
        // and advancing again would skip B. If A removes B instead, the cursor still stands on A
        // and the step leads to C.
        if (!mUpdateCursorMoved) ++mUpdateCursor;
    }
    mUpdateCursorMoved = true;
}

void WidgetContainer::UpdateFraction(float) {}

// Walks like UpdateAll and shares its cursor, so either one nested in the other ends the outer
// walk. It has no check for once per count and works without a manager.
void WidgetContainer::UpdateFractionAll(ModalFlags& modalFlags, float fraction) {
    ModalFlagsGuard guard(modalFlags, mFlagsMod);
    if (modalFlags.Has(WidgetFlag::Update)) UpdateFraction(fraction);
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end()) {
        mUpdateCursorMoved = false;
        Widget* child = *mUpdateCursor;
        if (mManager != nullptr && child == mManager->mBaseModalWidget)
            modalFlags.aboveModal = true;
        child->UpdateFractionAll(modalFlags, fraction);
        if (!mUpdateCursorMoved) ++mUpdateCursor;
    }
    mUpdateCursorMoved = true;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(ModalFlags& modalFlags, Graphics* g) {
    ModalFlagsGuard guard(modalFlags, mFlagsMod);
    // The origin is already this node's own corner, since the parent translated the context before
    // the call.
    if (mClips && modalFlags.Has(WidgetFlag::Clip)) g->IntersectClip(0, 0, mWidth, mHeight);
    if (mChildren.empty()) {
        if (modalFlags.Has(WidgetFlag::Draw)) Draw(g);
        return;
    }
    if (modalFlags.Has(WidgetFlag::Draw)) {
        // Saved and restored so that clips or offsets left behind by Draw do not reach the
        // children.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    for (Widget* child : SnapshotChildren()) {
        if (!IsStillChild(child) || !child->mVisible) continue;
        if (mManager != nullptr && child == mManager->mBaseModalWidget)
            modalFlags.aboveModal = true;
        // A copy per child keeps its translation and clip from affecting the siblings drawn after
        // it.
        Graphics copy(*g);
        copy.Translate(child->mX, child->mY);
        child->DrawAll(modalFlags, &copy);
        // Touched after the child has drawn, so drawing must not delete the widget. Hidden
        // children are skipped above and keep their mark.
        child->mDirty = false;
    }
}

void WidgetContainer::OnSystemColorsChangedAll() {
    OnSystemColorsChanged();
    for (Widget* child : SnapshotChildren()) {
        if (IsStillChild(child)) child->OnSystemColorsChangedAll();
    }
}

void WidgetContainer::OnSystemColorsChanged() {}

// Searches from front to back and returns the deepest widget that takes the point, given in this
// node's coordinates. The local position is written only on a hit: for a child at (20, 10), the
// point (25, 14) gives (5, 4).
Widget* WidgetContainer::FindWidgetAt(int32_t x, int32_t y, int32_t flags, int32_t* localX,
                                      int32_t* localY) {
    const int32_t ownFlags = mFlagsMod.Apply(flags);
    bool belowModal = false;
    const std::vector<Widget*> children = SnapshotChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* child = *it;
        if (!IsStillChild(child)) continue;
        int32_t childFlags = child->mFlagsMod.Apply(ownFlags);
        // Applied after the child's own changes, so a child behind the modal widget cannot switch
        // back on what the modal state takes away.
        if (belowModal && mManager != nullptr)
            childFlags = mManager->mBelowModalFlagsMod.Apply(childFlags);
        // A child that is hidden or takes no mouse input removes its whole subtree from the
        // search.
        if ((childFlags & WidgetFlag::AllowMouse) != 0 && child->mVisible) {
            const int32_t childX = x - child->mX;
            const int32_t childY = y - child->mY;
            // Asked without testing the child's rectangle first, so a descendant reaching outside
            // its parent can still be hit. Descendants come before the child because they are
            // drawn over it.
            Widget* found = child->FindWidgetAt(childX, childY, childFlags, localX, localY);
            if (found != nullptr) return found;
            // Clearing mMouseVisible lets the mouse through the child itself while its descendants
            // stay reachable.
            if (child->mMouseVisible) {
                const IntRect hit = child->GetHitRect();
                const bool inside = x >= hit.x && x < int64_t{hit.x} + hit.width && y >= hit.y &&
                                    y < int64_t{hit.y} + hit.height;
                if (inside && child->AcceptsPointAt(childX, childY)) {
                    *localX = childX;
                    *localY = childY;
                    return child;
                }
            }
        }
        // Set after the modal widget has been searched, so the restriction covers only the
        // siblings behind it.
        if (mManager != nullptr && child == mManager->mBaseModalWidget) belowModal = true;
    }
    return nullptr;
}
