#pragma once
// One item read by XMLParser: a start tag, an end tag, a run of text, a processing
// instruction or a comment.
#include <map>
#include <string>
#include <vector>

struct XMLElement {
    enum Type { kNone = 0, kStart = 1, kEnd = 2, kText = 3, kInstruction = 4, kComment = 5 };

    int type = kNone;
    // Names of the enclosing elements joined by "/"; for an end tag it still includes the
    // element being closed.
    std::u16string section;
    // Tag name, text, or instruction target.
    std::u16string value;
    // The rest of an instruction after its target (from the whitespace that ended it), or the
    // body of a comment.
    std::u16string instruction;
    std::map<std::u16string, std::u16string> attributes;
    // Attribute names in document order, one per addition: a replaced name is listed twice.
    std::vector<std::u16string> attributeOrder;
};
