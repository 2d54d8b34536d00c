#pragma once
// Prototypes by name (ordered byte-wise), owned; filled from a prototype list (".prt": one
// section per prototype, keys "type" and "path"). Thread rule: built on the loading thread,
// then main thread only.
#include <map>
#include <memory>
#include <string>

#include "game/proto/cGenericProto.h"

class cProtoMap {
public:
    // Creates and loads one prototype per section, reporting progress from base to base +
    // range. A section whose "type" is not a prototype type is skipped with a message.
    void LoadList(const std::string& file, float progressBase, float progressRange);
    cGenericProto* Find(const std::string& name) const;
    void Clear();
    size_t Size() const { return mProtos.size(); }
    const std::map<std::string, std::unique_ptr<cGenericProto>>& Entries() const { return mProtos; }

private:
    std::map<std::string, std::unique_ptr<cGenericProto>> mProtos;
};
