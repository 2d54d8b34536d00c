#pragma once
// The command language of font descriptors: UTF-16LE text of commands ended by ';', '#'
// comment lines, quoted texts, parenthesised lists and named values (defines). The parser
// splits the text into commands, turns each into a list of values and hands it to the
// subclass's command handler; it also offers the typed conversions the handler uses.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text/DataElement.h"

class DescParser {
public:
    // Limits that keep a hostile descriptor from building values too large to handle: lists
    // nested deeper than this, or values holding more elements than this, are refused.
    static constexpr size_t kMaxListDepth = 32;
    static constexpr size_t kMaxValueElements = 16384;

    DescParser() = default;
    virtual ~DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Stores the text as the error text and returns false; a subclass also reports it.
    virtual bool Error(const std::string& text);
    // The define stored under the upper-cased name, or null.
    virtual DataElement* GetDefine(const std::u16string& name);
    // Executes one command; element 0 of the list is the command name.
    virtual bool HandleCommand(ListDataElement& params) = 0;

    // Reads and handles the whole file; false when it cannot be opened or a command fails.
    bool LoadDescriptor(const std::string& path);
    // The same over bytes already read (UTF-16LE; an odd trailing byte is ignored).
    bool LoadDescriptorFromBytes(const uint8_t* data, size_t size);
    // Tokenizes one command and hands it to HandleCommand.
    bool ParseDescriptorLine(const std::u16string& line);
    // Splits text into values. Nested calls (for a parenthesised list) share the position.
    bool TokenizeLine(const std::u16string& text, ListDataElement& out, bool nested,
                      size_t* position = nullptr);

    // The token is a literal, not a name: it starts with a digit, a sign or a quote.
    static bool IsImmediate(const std::u16string& token);
    // Without its enclosing quotes; a doubled quote inside gives one.
    static std::u16string Unquote(const std::u16string& token);
    // A single value's text; a list as "(" + element texts joined by ", " + ")".
    static std::u16string ValueToText(const DataElement* value);

    // Copies source into destination with quotes removed and names replaced by their defines.
    bool EvaluateList(const ListDataElement& source, ListDataElement& destination);
    bool DataToString(const DataElement* value, std::u16string& out);
    bool ValueToStrings(const DataElement* value, std::vector<std::u16string>& out);
    bool ValueToList(const DataElement* value, ListDataElement& out);
    bool ValueToInts(const DataElement* value, std::vector<int32_t>& out);
    bool ValueToReals(const DataElement* value, std::vector<double>& out);

    // Drops the value of every define; the names stay, without values (that is, undefined).
    void ClearDefines();

    const std::string& GetErrorText() const { return mErrorText; }
    int32_t GetCurrentLine() const { return mCurrentLine; }

protected:
    // Replaces the define of the upper-cased name; refuses values beyond the limits above.
    bool SetDefine(const std::u16string& name, std::unique_ptr<DataElement> value);
    bool CheckValueSize(const DataElement& value);
    bool UndefinedName(const std::u16string& name);

    std::string mErrorText;
    int32_t mCurrentLine = 0;
    std::u16string mCurrentCommand;
    std::map<std::u16string, std::unique_ptr<DataElement>> mDefines;

private:
    bool TokenizeNested(const std::u16string& text, ListDataElement& out, bool nested,
                        size_t& position, size_t depth);
    bool EvaluateListAt(const ListDataElement& source, ListDataElement& destination, size_t depth);
};
