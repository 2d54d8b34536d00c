#pragma once
// A small pull parser for the framework's XML files, read through the archive-aware file
// functions. Each ReadNextElement call hands out one element; failures are reported once
// through HasFailed, GetErrorText and GetLineNumber.
#include <cstdint>
#include <string>
#include <vector>

#include "files/XMLElement.h"

struct PakFileHandle;

class XMLParser {
public:
    enum Encoding { kSingleByte = 0, kUtf8 = 1, kUtf16 = 2, kUtf16LittleEndian = 3, kUtf16BigEndian = 4 };

    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Fixes the decoder (one of Encoding) and turns off the detection in OpenFile; other
    // values change nothing. Call before OpenFile.
    void SetEncodingType(int type);
    // Opens the file in text mode and, unless an encoding was set, picks the decoder from a
    // byte-order mark: FF FE or FE FF UTF-16, EF BB BF UTF-8, none single-byte.
    bool OpenFile(const std::string& name);
    // True with the next element; false at the end of the input or after a failure.
    bool ReadNextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::u16string GetErrorText() const { return mErrorText; }
    int GetLineNumber() const { return mLineNumber; }
    std::string GetFileName() const { return mFileName; }

    void Fail(const std::u16string& text);
    void Init();
    // Inserts or replaces the attribute; false when it replaced one.
    bool AddAttribute(XMLElement* element, const std::u16string& name, const std::u16string& value);

private:
    enum class CharResult { kChar, kEnd, kIllegal };

    CharResult TakeChar(char16_t* c);
    CharResult DecodeChar(char16_t* c);
    CharResult ReadByteChar(char16_t* c);
    CharResult ReadUtf8Char(char16_t* c);
    CharResult ReadUtf16Char(char16_t* c, int byteOrder);
    bool ReadUtf16Unit(uint16_t* unit, bool swap);
    void CloseFile();

    std::string mFileName;
    std::u16string mErrorText;
    int mLineNumber = 0;
    PakFileHandle* mFile = nullptr;
    bool mHasFailed = false;
    bool mReturnComments = false;
    std::vector<char16_t> mPushBack;  // read again before the decoder, the next one last
    std::u16string mCurrentSection;
    int mDecoder = kUtf8;
    bool mEncodingExplicit = false;
    bool mBomExpected = false;
    bool mSwapBytes = false;
    // Second half of a surrogate pair the decoder has yet to hand out (0: none).
    char16_t mPendingLowSurrogate = 0;
};
