/*
 * Turns a character stream into XML elements, one per ReadNextElement call. OpenFile picks the
 * decoder and clears what an earlier file left behind; after that each call pulls characters
 * through TakeChar and runs a state machine keyed on the element's type. mCurrentSection carries
 * the path of open elements from call to call, and mPushBack carries characters to be read again.
 * A failure is sticky: Fail sets it, and further reads return false until Init clears it.
 */
#include "files/XMLParser.h"

#include <cstdio>
#include <cwctype>

#include "files/PakFile.h"

namespace {

// The step through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
// U+00E9, not U+FFE9.
std::u16string Widen(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

bool EndsWith(const std::u16string& text, const std::u16string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// The entities the framework's files use; an unknown name leaves a single '&'.
std::u16string DecodeEntities(const std::u16string& text) {
    // One pass, and the output is not scanned again: "&amp;lt;" gives "&lt;", not "<".
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'&') {
            out += text[i++];
            continue;
        }
        const size_t semicolon = text.find(u';', i + 1);
        if (semicolon == std::u16string::npos) {
            out.append(text, i, std::u16string::npos);  // no ';' follows any later '&' either
            break;
        }
        const std::u16string name = text.substr(i + 1, semicolon - i - 1);
        if (name == u"lt") out += u'<';
        else if (name == u"amp") out += u'&';
        else if (name == u"gt") out += u'>';
        else if (name == u"quot") out += u'"';
        else if (name == u"apos") out += u'\'';
        else if (name == u"nbsp") out += u' ';
        else if (name == u"cr") out += u'\n';
        else out += u'&';
        i = semicolon + 1;
    }
    return out;
}

// Callers may reuse one element for many reads, so everything from the previous one is cleared.
// The section is the path as it stands before the new element is read.
void ResetElement(XMLElement* element, const std::u16string& section) {
    element->type = XMLElement::kNone;
    element->section = section;
    element->value.clear();
    element->instruction.clear();
    element->attributes.clear();
    element->attributeOrder.clear();
}

}  // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() { CloseFile(); }

// The handle is nulled after closing, so a second call, as from OpenFile and then the destructor,
// does nothing.
void XMLParser::CloseFile() {
    if (mFile) PakFileClose(mFile);
    mFile = nullptr;
}

void XMLParser::SetEncodingType(int type) {
    if (type < kSingleByte || type > kUtf16BigEndian) return;
    mDecoder = type;
    mEncodingExplicit = true;
}

bool XMLParser::OpenFile(const std::string& name) {
    CloseFile();
    mFile = PakFileOpen(name, "r");
    if (!mFile) {
        Fail(u"Unable to open file " + Widen(name));
        return false;
    }
    if (!mEncodingExplicit) {
        // The mark is read raw and the file rewound: text reads would drop carriage returns
        // and so could not be stepped back byte for byte.
        unsigned char mark[3] = {};
        const size_t got = PakFileRead(mark, 1, sizeof mark, mFile);
        PakFileSeek(mFile, 0, SEEK_SET);
        // Set anew for each file, since mDecoder may still hold what the previous file's mark
        // selected.
        mDecoder = kSingleByte;
        if (got >= 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
            mDecoder = kUtf16;
        } else if (got >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
            mDecoder = kUtf8;
        }
    }
    mFileName = name;
    // Characters queued from an earlier file would otherwise be read ahead of the new one.
    mPushBack.clear();
    mPendingLowSurrogate = 0;
    Init();
    return true;
}

// Only records the failure; the line number stays where reading stopped.
void XMLParser::Fail(const std::u16string& text) {
    mHasFailed = true;
    mErrorText = text;
}

// Resets the parse state but not the file, the decoder or the queued characters, which OpenFile
// handles itself. It also wipes any failure, so OpenFile calls it only once the file is open.
void XMLParser::Init() {
    mCurrentSection.clear();
    mErrorText.clear();
    mLineNumber = 1;
    mHasFailed = false;
    mBomExpected = true;
    mSwapBytes = false;
}

bool XMLParser::AddAttribute(XMLElement* element, const std::u16string& name, const std::u16string& value) {
    const bool inserted = element->attributes.insert_or_assign(name, value).second;
    // The "/" entry marks a self-closing tag in the map and is no attribute of the document, so
    // the order list leaves it out.
    if (name != u"/") element->attributeOrder.push_back(name);
    return inserted;
}

bool XMLParser::ReadNextElement(XMLElement* element) {
    if (mHasFailed) return false;
    ResetElement(element, mCurrentSection);

    bool pendingSpace = false;
    bool inQuotes = false;
    bool quoteClosed = false;
    bool inAttributes = false;
    bool readingValue = false;
    bool attributeAdded = false;
    std::u16string attributeName;
    std::u16string attributeValue;
    std::u16string lastAttribute;
    std::u16string& value = element->value;

    // Names and values are decoded only here, once complete, so an "&quot;" in a value cannot act
    // as a delimiter. lastAttribute lets the '>' branch find the attribute that may have picked up
    // the closing '/'.
    auto addCollectedAttribute = [&] {
        const std::u16string name = DecodeEntities(attributeName);
        AddAttribute(element, name, DecodeEntities(attributeValue));
        lastAttribute = name;
        attributeAdded = true;
        attributeName.clear();
        attributeValue.clear();
        readingValue = false;
    };
    // Needed when a comment is dropped: the same call goes on to the next element and must start
    // from the state of a fresh one.
    auto resetState = [&] {
        ResetElement(element, mCurrentSection);
        pendingSpace = inQuotes = quoteClosed = inAttributes = readingValue = attributeAdded = false;
        attributeName.clear();
        attributeValue.clear();
        lastAttribute.clear();
    };
    // Returns true when the element is to be handed out (comments are skipped).
    auto finish = [&] {
        // The last attribute has no following space to complete it, so it is added here. The value
        // is decoded last, after the section path and the end-tag check have used its raw form.
        if (!attributeName.empty()) addCollectedAttribute();
        value = DecodeEntities(value);
        if (element->type == XMLElement::kComment && !mReturnComments) {
            resetState();
            return false;
        }
        return true;
    };

    for (;;) {
        char16_t c = 0;
        const CharResult result = TakeChar(&c);
        if (result != CharResult::kChar) {
            if (result == CharResult::kIllegal) Fail(u"Illegal Character");
            // Trailing white space leaves the type at kNone, so the input can end there without a
            // failure. Anything already begun, text included, still needs its terminator.
            if (element->type != XMLElement::kNone) Fail(u"Unexpected End of File");
            return false;
        }

        // Comments and instructions are handled before the quote and bracket rules, so '<', '>'
        // and '"' are plain content inside them.
        if (element->type == XMLElement::kComment) {
            element->instruction += c;
            if (c == u'>' && EndsWith(element->instruction, u"-->")) {
                element->instruction.resize(element->instruction.size() - 3);
                if (finish()) return true;
            }
            continue;
        }
        if (element->type == XMLElement::kInstruction) {
            // Characters go to the target until the first white space, and from then on to the
            // instruction, which is no longer empty. For <?xml version="1.0"?> that gives "xml"
            // and " version="1.0"", with the final "?>" cut off.
            std::u16string& target = element->instruction.empty() && !IsSpace(c) ? value : element->instruction;
            target += c;
            if (c == u'>' && EndsWith(target, u"?>")) {
                target.resize(target.size() - 2);
                if (finish()) return true;
            }
            continue;
        }

        bool ordinary = false;
        if (c == u'"') {
            inQuotes = !inQuotes;
            // Marks a value as finished even when it is empty, as in b="", where attributeValue
            // alone could not show it.
            if (!inQuotes) quoteClosed = true;
            // In text a quote is text; inside a tag it only delimits.
            ordinary = element->type == XMLElement::kNone || element->type == XMLElement::kText;
            if (!ordinary) continue;
        } else if (inQuotes) {
            // Inside quotes '<', '>', '/' and white space lose their special meaning.
            ordinary = true;
        } else if (c == u'<') {
            if (element->type == XMLElement::kText) {
                // The '<' ends the text but belongs to the next tag, so it is queued for the
                // following call.
                mPushBack.push_back(c);
                if (finish()) return true;
                continue;
            }
            if (element->type != XMLElement::kNone) {
                Fail(u"Unexpected '<'");
                return false;
            }
            element->type = XMLElement::kStart;
            continue;
        } else if (c == u'>') {
            if (element->type == XMLElement::kStart) {
                quoteClosed = false;
                bool selfClosing = false;
                if (attributeName == u"/") {
                    // "<name />": the "/" is kept in the map (not in the order) when finishing.
                    selfClosing = true;
                } else {
                    if (!attributeName.empty()) addCollectedAttribute();
                    if (attributeAdded) {
                        // In <a b="1"/> the '/' comes after the closing quote without a space and
                        // is collected as "1/". The attribute is stored again as "1", which lists
                        // b twice in attributeOrder.
                        const std::u16string last = element->attributes[lastAttribute];
                        if (!last.empty() && last.back() == u'/') {
                            AddAttribute(element, lastAttribute, last.substr(0, last.size() - 1));
                            selfClosing = true;
                        }
                    } else if (!value.empty() && value.back() == u'/') {
                        value.pop_back();
                        selfClosing = true;
                    }
                }
                if (selfClosing) {
                    // The matching end tag comes next: queued in reverse, read from the back.
                    const std::u16string end = u"</" + value + u">";
                    mPushBack.insert(mPushBack.end(), end.rbegin(), end.rend());
                }
                // element->section was copied before this step, so a start tag reports only its
                // parents. With "a" open, <b> reports "a" and the path becomes "a/b"; </b> then
                // reports "a/b" and the path goes back to "a".
                if (!mCurrentSection.empty()) mCurrentSection += u'/';
                mCurrentSection += value;
                if (finish()) return true;
                continue;
            }
            if (element->type == XMLElement::kEnd) {
                if (mCurrentSection.empty()) {
                    Fail(u"Unexpected End");
                    return false;
                }
                // Only the innermost open element may be closed, so the name is compared with the
                // last part of the path.
                const size_t slash = mCurrentSection.rfind(u'/');
                const std::u16string last = slash == std::u16string::npos ? mCurrentSection : mCurrentSection.substr(slash + 1);
                if (last != value) {
                    Fail(u"End '" + value + u"' Doesn't Match Start '" + last + u"'");
                    return false;
                }
                mCurrentSection.resize(slash == std::u16string::npos ? 0 : slash);
                if (finish()) return true;
                continue;
            }
            Fail(u"Unexpected '>'");
            return false;
        } else if (c == u'/' && element->type == XMLElement::kStart && value.empty()) {
            // An empty value means that the '/' directly follows '<'. After a name it is collected
            // as a character and examined at '>'.
            element->type = XMLElement::kEnd;
            continue;
        } else if (c == u'?' && element->type == XMLElement::kStart && value.empty()) {
            element->type = XMLElement::kInstruction;
            continue;
        } else if (IsSpace(c)) {
            // White space is only noted, and written when another character follows. Leading and
            // trailing runs vanish and inner ones shrink to one space: "  a \n b  " becomes "a b".
            if (!value.empty()) pendingSpace = true;
            // White space after "!--" is what turns the tag into a comment; that character is not
            // kept in the body.
            if (element->type == XMLElement::kStart && value == u"!--") element->type = XMLElement::kComment;
            continue;
        } else if (c <= 0x20) {
            Fail(u"Illegal Character");
            return false;
        } else {
            ordinary = true;
        }
        if (!ordinary) continue;

        if (element->type == XMLElement::kNone) element->type = XMLElement::kText;
        if (element->type == XMLElement::kStart) {
            if (pendingSpace) {
                pendingSpace = false;
                if (!inAttributes) {
                    inAttributes = true;
                    readingValue = false;
                } else {
                    // Decides whether the space ended an attribute. In b = "1" the space before
                    // '=' does not, nor does the one after it, as no value has been read yet. In
                    // b="1" c="2" the 'c' completes b, and a bare name followed by another name is
                    // added with an empty value.
                    const bool complete = readingValue ? (!attributeValue.empty() || quoteClosed) : c != u'=';
                    if (complete) addCollectedAttribute();
                }
            }
            if (inAttributes) {
                // An '=' inside quotes belongs to the value.
                if (c == u'=' && !inQuotes) {
                    readingValue = true;
                    quoteClosed = false;
                } else if (readingValue) {
                    attributeValue += c;
                } else {
                    attributeName += c;
                }
            } else {
                value += c;
            }
        } else {
            if (pendingSpace) {
                value += u' ';
                pendingSpace = false;
            }
            value += c;
        }
    }
}
