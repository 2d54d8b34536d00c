#pragma once
// A story scene in a widget: reads a scene file into a tree of scene nodes, loads the scene's
// resource group, plays every node's keys and draws the tree; the starts and stops of the
// nodes' players go to an AnimationListener.
//
// The owner sets the widget's size and listener, adds it to its screen, then calls
// LoadSceneFile, LoadResourceGroup, LoadSceneResources and GetRoot()->PlayTree(), and calls
// UpdateFraction(1) once in each of its updates: that call is the scene's only clock (0.01 s
// each), so the scene plays at the same speed whether or not the display paces the frames.
// The framework's own per-frame fraction calls do not advance it.
//
// Scene file (single-byte XML; names are case-sensitive):
//   <body resource_group_id="Slide0">
//     <object id="root">                      the root node (its type is not used)
//       <animation ftl="0.1" loop="0">         seconds per frame, loop flag
//         <key frame="0" position="0; 0" scale="1; 1" color="255, 255, 255, 255"/>
//         <key frame="10" .../>
//       </animation>
//       <childs>
//         <object type="sprite|text|polygon|sound|controller|dummy" id="..." ...> ... </object>
//       </childs>
//     </object>
//   </body>
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/widgets/Widget.h"
#include "gui/scene/AnimationListener.h"
#include "gui/scene/SceneObject.h"

class XMLParser;
struct XMLElement;

class AnimationWidget : public Widget, public SceneObjectPlayerListener {
public:
    AnimationWidget();
    ~AnimationWidget() override;

    // Reads the scene (the path goes through the data path resolver). False for a file that
    // cannot be opened (an empty scene) or one the parser fails on (what was read stays).
    // The old scene's nodes go, so this is not for a listener call made while the scene
    // updates.
    bool LoadSceneFile(const std::string& path);
    // Loads the resource group the file names; false when it fails or none is named.
    bool LoadResourceGroup();
    // Resolves the nodes' image, font and sound names.
    void LoadSceneResources();

    // Advances the scene by 0.01 s × fraction.
    void UpdateFraction(float fraction) override;
    // The framework's per-frame walk: the scene is advanced by its owner only.
    void UpdateFractionAll(ModalFlags& modalFlags, float fraction) override;
    void Draw(Graphics* g) override;
    // A node of the kind the "type" attribute names; any unknown type gives a sprite.
    virtual std::unique_ptr<SceneObject> CreateSceneObjectOfType(const std::string& type);

    void OnPlayerEvent(SceneObjectPlayer* player, int32_t event) override;

    void SetListener(AnimationListener* listener) { mListener = listener; }
    AnimationListener* GetListener() const { return mListener; }
    SceneObject* GetRoot() { return &mRoot; }
    const std::string& GetResourceGroup() const { return mResourceGroup; }
    int32_t GetRunningPlayers() const { return mRunningPlayers; }

    // The application's update interval in milliseconds.
    static constexpr float kUpdateIntervalMs = 10.0f;

private:
    void ReadBody(XMLParser& parser, const XMLElement& body);
    void ReadObject(XMLParser& parser, const XMLElement& element, SceneObject& node, int32_t depth);
    void ReadChilds(XMLParser& parser, SceneObject& parent, int32_t depth);
    void ReadAnimation(XMLParser& parser, const XMLElement& element, SceneObject& node);
    void Send(int32_t code, const std::string& id);

    std::string mResourceGroup;
    SceneObject mRoot;
    AnimationListener* mListener = nullptr;
    int32_t mRunningPlayers = 0;
};
