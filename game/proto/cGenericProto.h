#pragma once
// The base of every prototype: type data read from an INI file once and shared by all the
// instances of a kind (world objects, customers, the waiter, minigames).
// Thread rule: built on the loading thread, then main thread only.
#include <string>

class cGenericProto {
public:
    virtual ~cGenericProto();
    // Remembers the path; progress base + span is reported.
    virtual void Load(const std::string& path, float progressBase, float progressSpan);
    virtual void Unload();

    // The name the prototype list gives it (what objects name as their "sub_type").
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetPath() const { return mPath; }

protected:
    std::string mName;
    std::string mPath;
};

// A new prototype of the type name's class, or null for a name that is not a prototype type.
cGenericProto* CreateProto(const std::string& typeName);
