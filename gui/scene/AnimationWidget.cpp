/*
 * Builds a tree of scene nodes from an XML file, then passes clock steps and draw calls to its
 * root. The Read methods descend with the parser: body to object, object to its animation and
 * childs, and childs back to object. They share one parser position, so each must consume exactly
 * the element it was given. While the scene plays, node players report to OnPlayerEvent, which
 * keeps the count of running players and forwards events to the listener.
 */
#include "gui/scene/AnimationWidget.h"

#include "files/XMLParser.h"
#include "gui/GuiServices.h"
#include "gui/scene/SceneController.h"
#include "gui/scene/ScenePolygon.h"
#include "gui/scene/SceneSound.h"
#include "gui/scene/SceneSprite.h"
#include "gui/scene/SceneText.h"

namespace {

// Keeps the low byte of each character. Codes up to 0xFF survive as single bytes; a higher one
// loses its upper half, so 0x0141 becomes 0x41, the letter A.
std::string Narrow(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

// The attributes a scene reader passes on: the "/" of "<name />" is none.
bool HasAttributes(const XMLElement& element) {
    for (const auto& [name, value] : element.attributes)
        if (name != u"/") return true;
    return false;
}

template <class Apply>
void ForEachAttribute(const XMLElement& element, Apply apply) {
    for (const auto& [name, value] : element.attributes)
        if (name != u"/") apply(Narrow(name), Narrow(value));
}

// The next start element inside the element being read; false at its end, at the end of the
// input or after a parser failure.
bool NextChild(XMLParser& parser, XMLElement& child) {
    // The caller must read each returned child to its end before asking for the next. Otherwise
    // the child's own end would be taken for the parent's, and the remaining children would be
    // missed.
    while (parser.ReadNextElement(&child)) {
        if (child.type == XMLElement::kStart) return true;
        if (child.type == XMLElement::kEnd) return false;
    }
    return false;
}

// Reads past the end of the element whose start was just read.
void SkipElement(XMLParser& parser) {
    XMLElement element;
    // Starts at 1 for the element already opened. With one nested element the depth goes 1, 2, 1,
    // 0. A failed read ends the loop too, so a truncated file cannot hang it.
    int32_t depth = 1;
    while (depth > 0 && parser.ReadNextElement(&element)) {
        if (element.type == XMLElement::kStart) ++depth;
        if (element.type == XMLElement::kEnd) --depth;
    }
}

// Objects nested deeper than this are skipped, so that a hostile file cannot exhaust the stack.
constexpr int32_t kMaxObjectDepth = 64;

}  // namespace

AnimationWidget::AnimationWidget() = default;

AnimationWidget::~AnimationWidget() {
    // The listener and the tree's owner link are cut before the nodes go, so that nothing reported
    // during the teardown reaches a listener or a widget that is being destroyed.
    mListener = nullptr;
    mRoot.SetOwnerTree(nullptr);
    mRoot.Reset();
}

std::unique_ptr<SceneObject> AnimationWidget::CreateSceneObjectOfType(const std::string& type) {
    if (type == "dummy") return std::make_unique<SceneObject>();
    if (type == "text") return std::make_unique<SceneText>();
    if (type == "polygon") return std::make_unique<ScenePolygon>();
    if (type == "sound") return std::make_unique<SceneSound>();
    if (type == "controller") return std::make_unique<SceneController>();
    return std::make_unique<SceneSprite>();
}

bool AnimationWidget::LoadSceneFile(const std::string& path) {
    // The old scene goes quietly: its stops are not reported.
    mRoot.SetOwnerTree(nullptr);
    mRoot.StopTree();
    // Set by hand, because the stops just made had no owner to report to and so did not count
    // down.
    mRunningPlayers = 0;
    mResourceGroup.clear();
    mRoot.Reset();

    XMLParser parser;
    parser.SetEncodingType(XMLParser::kSingleByte);
    if (!parser.OpenFile(path)) return false;
    XMLElement element;
    while (parser.ReadNextElement(&element)) {
        // A body counts only at the top level; one nested in another element is skipped together
        // with it.
        if (element.type != XMLElement::kStart) continue;
        if (element.value == u"body")
            ReadBody(parser, element);
        else
            SkipElement(parser);
    }
    // Rewound while the tree still has no owner, so that the rewind is not reported as scene
    // events.
    mRoot.RewindTree();
    mRoot.SetOwnerTree(this);
    return !parser.HasFailed();
}

void AnimationWidget::ReadBody(XMLParser& parser, const XMLElement& body) {
    auto group = body.attributes.find(u"resource_group_id");
    if (group != body.attributes.end()) mResourceGroup = Narrow(group->second);
    XMLElement child;
    while (NextChild(parser, child)) {
        // Each object here is read into the same root: a second one sets its attributes over the
        // first's and adds its children to those already there.
        if (child.value == u"object")
            ReadObject(parser, child, mRoot, 0);
        else
            SkipElement(parser);
    }
}

void AnimationWidget::ReadObject(XMLParser& parser, const XMLElement& element, SceneObject& node, int32_t depth) {
    ForEachAttribute(element, [&](const std::string& name, const std::string& value) { node.SetAttribute(name, value); });
    XMLElement child;
    while (NextChild(parser, child)) {
        if (child.value == u"animation")
            ReadAnimation(parser, child, node);
        else if (child.value == u"childs" && depth < kMaxObjectDepth)
            ReadChilds(parser, node, depth + 1);
        else
            SkipElement(parser);
    }
}

void AnimationWidget::ReadChilds(XMLParser& parser, SceneObject& parent, int32_t depth) {
    XMLElement child;
    while (NextChild(parser, child)) {
        if (child.value != u"object" || !HasAttributes(child)) {
            SkipElement(parser);
            continue;
        }
        auto type = child.attributes.find(u"type");
        std::unique_ptr<SceneObject> node = CreateSceneObjectOfType(type != child.attributes.end() ? Narrow(type->second) : "");
        // The node is filled with its whole subtree before it joins the parent, so branches are
        // attached from the bottom up.
        ReadObject(parser, child, *node, depth);
        parent.AddChild(std::move(node));
    }
}

void AnimationWidget::ReadAnimation(XMLParser& parser, const XMLElement& element, SceneObject& node) {
    if (!HasAttributes(element)) {
        SkipElement(parser);
        return;
    }
    SceneAnimation& keys = node.GetAnimation();
    ForEachAttribute(element, [&](const std::string& name, const std::string& value) { keys.SetAttribute(name, value); });
    XMLElement child;
    while (NextChild(parser, child)) {
        if (child.value == u"key" && HasAttributes(child)) {
            // The node makes the key, so that a controller, for example, gets keys with its
            // command fields. The attributes are read before the key is stored because its frame,
            // the place in the map, is one of them.
            std::shared_ptr<SceneObjectKey> key = node.CreateKey();
            ForEachAttribute(child, [&](const std::string& name, const std::string& value) { key->SetAttribute(name, value); });
            // A second key at a frame gives its values to the first.
            if (SceneObjectKey* existing = keys.FindKey(key->frame))
                existing->Assign(key.get());
            else
                keys.InsertKey(std::move(key));
        }
        // Runs for keys as well as for unknown elements: only the start of the child has been read
        // so far.
        SkipElement(parser);
    }
}

bool AnimationWidget::LoadResourceGroup() {
    if (mResourceGroup.empty() || !HasGuiServices()) return false;
    return Services().LoadResourceGroup(mResourceGroup);
}

void AnimationWidget::LoadSceneResources() { mRoot.LoadResources(); }

// The interval is in milliseconds and the tree takes seconds: a fraction of 0.5 gives 10 * 0.5 *
// 0.001 = 0.005 s.
void AnimationWidget::UpdateFraction(float fraction) { mRoot.UpdateTree(kUpdateIntervalMs * fraction * 0.001f); }

// Empty on purpose: advancing here as well would add the framework's steps to the owner's and play
// the scene too fast.
void AnimationWidget::UpdateFractionAll(ModalFlags&, float) {}

void AnimationWidget::Draw(Graphics* g) {
    if (g != nullptr) mRoot.DrawTree(*g);
}

void AnimationWidget::Send(int32_t code, const std::string& id) {
    if (mListener != nullptr) mListener->OnAnimationEvent(code, this, id);
}

void AnimationWidget::OnPlayerEvent(SceneObjectPlayer* player, int32_t event) {
    SceneObject* node = player != nullptr ? player->GetNode() : nullptr;
    const std::string id = node != nullptr ? node->GetId() : std::string();
    // The count changes before the listener is called, so GetRunningPlayers is already up to date
    // there. Two players that start and then stop send 0, 2, 2, 3, 1, 3: the last stop reports
    // "all stopped" before its own stop. The count relies on one stop for each start. Key, tick,
    // pause and resume events also mark the widget dirty.
    switch (event) {
        case SceneObjectPlayer::kStarted:
            if (mRunningPlayers++ == 0) Send(AnimationListener::kFirstStarted, id);
            Send(AnimationListener::kStarted, id);
            break;
        case SceneObjectPlayer::kStopped:
            if (--mRunningPlayers == 0) Send(AnimationListener::kAllStopped, id);
            Send(AnimationListener::kStopped, id);
            break;
        case SceneObjectPlayer::kSegmentEntered: Send(AnimationListener::kSegmentEntered, id); break;
        case SceneObjectPlayer::kKeysEnded: Send(AnimationListener::kKeysEnded, id); break;
        case SceneObjectPlayer::kKeyReached:
            Send(AnimationListener::kKeyReached, id);
            MarkDirty();
            break;
        case SceneObjectPlayer::kTick:
            Send(AnimationListener::kTick, id);
            MarkDirty();
            break;
        case SceneObjectPlayer::kPaused:
            Send(AnimationListener::kPaused, id);
            MarkDirty();
            break;
        case SceneObjectPlayer::kResumed:
            Send(AnimationListener::kResumed, id);
            MarkDirty();
            break;
        default: break;
    }
}
