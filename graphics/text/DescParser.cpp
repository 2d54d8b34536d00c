/*
 * Turns descriptor bytes into commands and commands into values. The loader cuts the text at
 * semicolons outside quotes, the tokenizer builds a tree of tokens and lists from each piece, and
 * HandleCommand receives that tree. Handlers then convert values with the evaluation methods,
 * which look names up in mDefines. A failure usually passes through the virtual Error and stops
 * the load at that command. mCurrentCommand and mCurrentLine describe the command being run, so an
 * override of Error can report them.
 */
#include "graphics/text/DescParser.h"

#include <cstdio>

#include "base/NumberParse.h"
#include "base/StringConvert.h"
#include "base/StringUtils.h"
#include "files/PakFile.h"

namespace {

// The whole file in memory; false when it cannot be opened or read.
// Descriptors are read through the archive layer: the mounted archive first, then the disk.
bool ReadDescriptorFile(const std::string& path, std::vector<uint8_t>& bytes) {
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t block[8192];
    size_t got = 0;
    while ((got = PakFileRead(block, 1, sizeof(block), file)) > 0) bytes.insert(bytes.end(), block, block + got);
    PakFileClose(file);
    return true;
}

// A carriage return is not listed because the loader drops it before a command is tokenized.
bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u','; }

}  // namespace

DescParser::~DescParser() { ClearDefines(); }

// Returning false lets callers fail with `return Error(...)`; the call is virtual, so a subclass
// sees parser errors too.
bool DescParser::Error(const std::string& text) {
    mErrorText = text;
    return false;
}

DataElement* DescParser::GetDefine(const std::u16string& name) {
    // Must fold case exactly as SetDefine does. An entry emptied by ClearDefines also gives null
    // here, so it counts as undefined.
    auto it = mDefines.find(WStringToUpper(name));
    return it == mDefines.end() ? nullptr : it->second.get();
}

void DescParser::ClearDefines() {
    for (auto& entry : mDefines) entry.second.reset();
}

bool DescParser::UndefinedName(const std::u16string& name) {
    std::string text = "Unable to Dereference \"";
    text += WStringToString(name);
    text += "\"";
    return Error(text);
}

bool DescParser::CheckValueSize(const DataElement& value) {
    const DataElementSize size = MeasureDataElement(value);
    // Both limits are inclusive: 32 nested lists pass and 33 fail.
    if (size.depth > kMaxListDepth) return Error("List Nested Too Deeply");
    if (size.count > kMaxValueElements) return Error("List Too Large");
    return true;
}

bool DescParser::SetDefine(const std::u16string& name, std::unique_ptr<DataElement> value) {
    // A refused value is destroyed with the parameter and the previous define stays. A null value
    // skips the check and leaves the name undefined.
    if (value && !CheckValueSize(*value)) return false;
    mDefines[WStringToUpper(name)] = std::move(value);
    return true;
}

bool DescParser::LoadDescriptor(const std::string& path) {
    mCurrentLine = 0;
    // Cleared before the file is opened, so a file that cannot be opened gives false with an empty
    // error text.
    mErrorText.clear();
    std::vector<uint8_t> bytes;
    if (!ReadDescriptorFile(path, bytes)) return false;
    return LoadDescriptorFromBytes(bytes.data(), bytes.size());
}

bool DescParser::LoadDescriptorFromBytes(const uint8_t* data, size_t size) {
    mCurrentLine = 0;
    mErrorText.clear();
    mCurrentCommand.clear();

    bool inSingle = false, inDouble = false, escape = false, atLineStart = true, inComment = false;
    int32_t lineCounter = 0;
    bool ok = true;

    // The command is emptied only after it has run, because Error may quote mCurrentCommand while
    // the handler is working. On failure the flags no longer matter, as the main loop ends.
    auto finishCommand = [&]() {
        if (!mCurrentCommand.empty()) {
            if (!ParseDescriptorLine(mCurrentCommand)) return false;
            mCurrentCommand.clear();
        }
        inSingle = inDouble = escape = inComment = false;
        atLineStart = true;
        return true;
    };

    // A trailing odd byte is no code unit: reading ends cleanly before it.
    const size_t units = size / 2;
    for (size_t i = 0; i < units && ok; ++i) {
        // Low byte first: 0x41 0x00 gives 'A'. Byte order marks and carriage returns are dropped
        // wherever they stand, so a CRLF pair counts as one line.
        const char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (c == 0xFEFF || c == u'\r') continue;
        if (c == u'\n') ++lineCounter;
        if (inComment) {
            if (c == u'\n') {
                inComment = false;
                atLineStart = true;
            }
            continue;
        }
        // Leading blanks and blank lines never enter the command. '#' opens a comment only as the
        // first visible character of a line or right after a finished command; elsewhere it is
        // ordinary text.
        if (atLineStart) {
            if (c == u' ' || c == u'\t' || c == u'\n') continue;
            atLineStart = false;
            if (c == u'#') {
                inComment = true;
                continue;
            }
        }
        if (escape) {
            escape = false;
        } else if (c == u'\\') {
            // Only marks the next character, so that an escaped quote does not end the quoted
            // text. The backslash itself stays in the command for the tokenizer to remove.
            if (inSingle || inDouble) escape = true;
        } else if (c == u'\'') {
            if (!inDouble) inSingle = !inSingle;
        } else if (c == u'"') {
            if (!inSingle) inDouble = !inDouble;
        } else if (c == u';' && !inSingle && !inDouble) {
            ok = finishCommand();
            // The semicolon is not stored, and the next command starts with clean state.
            continue;
        }
        // The line break is kept in the command, where it separates tokens.
        if (c == u'\n') atLineStart = true;
        if (mCurrentCommand.empty()) mCurrentLine = lineCounter + 1;
        mCurrentCommand.push_back(c);
    }
    // The last command may lack its semicolon. Quotes still open at the end are left for the
    // tokenizer to report.
    if (ok) ok = finishCommand();

    mCurrentCommand.clear();
    mCurrentLine = 0;
    return ok;
}

bool DescParser::ParseDescriptorLine(const std::u16string& line) {
    ListDataElement params;
    if (!TokenizeLine(line, params, false)) return false;
    // A command made only of separators is accepted and does nothing.
    if (params.Size() == 0) return true;
    if (params.At(0)->IsList()) return Error("Missing Command");
    return HandleCommand(params);
}

bool DescParser::TokenizeLine(const std::u16string& text, ListDataElement& out, bool nested,
                              size_t* position) {
    size_t local = 0;
    // Without a caller's position a local one starts at 0. A nested call starts at depth 1, since
    // its output is already a list.
    return TokenizeNested(text, out, nested, position ? *position : local, nested ? 1 : 0);
}

bool DescParser::TokenizeNested(const std::u16string& text, ListDataElement& out, bool nested,
                                size_t& position, size_t depth) {
    bool inSingle = false, inDouble = false, escape = false;
    // Points at the token being built, which `out` owns. Null means that the next character starts
    // a new one, so repeated separators create no empty tokens.
    SingleDataElement* token = nullptr;
    auto append = [&](char16_t c) {
        if (!token) {
            token = new SingleDataElement();
            out.Append(token);
        }
        token->mValue.push_back(c);
    };

    while (position < text.size()) {
        const char16_t c = text[position++];
        if (escape) {
            escape = false;
            // An escaped character is plain text: it neither toggles quotes, separates tokens nor
            // opens a list.
            append(c);
            continue;
        }
        if (c == u'\\') {
            escape = true;
            continue;
        }
        if (c == u'\'' && !inDouble) {
            inSingle = !inSingle;
            // Quotes stay in the token, because evaluation later tells a literal from a name by
            // its first character.
            append(c);
            continue;
        }
        if (c == u'"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        if (c == u')') {
            // The closing parenthesis is already consumed, so the outer call resumes right after
            // it through the shared position.
            if (nested) return true;
            return Error("Unexpected List End");
        }
        if (c == u'(') {
            // A list must be set apart from the token before it: `a (b)` gives two values, while
            // `a(b)` is refused.
            if (token) return Error("Unexpected List Start");
            if (depth + 1 > kMaxListDepth) return Error("List Nested Too Deeply");
            auto* list = new ListDataElement();
            // Appended before it is filled, so the list has an owner even when the nested call
            // fails.
            out.Append(list);
            if (!TokenizeNested(text, *list, true, position, depth + 1)) return false;
            continue;
        }
        if (IsSeparator(c)) {
            token = nullptr;
            continue;
        }
        append(c);
    }
    // Quotes are checked before the list, so an unclosed quote inside a list is reported as the
    // quote.
    if (inSingle) return Error("Unterminated Single Quotes");
    if (inDouble) return Error("Unterminated Double Quotes");
    if (nested) return Error("Unterminated List");
    return true;
}

bool DescParser::IsImmediate(const std::u16string& token) {
    if (token.empty()) return false;
    const char16_t c = token[0];
    // Looks at the first character only, so `-abc` also counts as a literal; whether it is a
    // number is decided at conversion.
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'\'' || c == u'"';
}

std::u16string DescParser::Unquote(const std::u16string& token) {
    if (token.empty() || (token[0] != u'\'' && token[0] != u'"')) return token;
    const char16_t q = token[0];
    std::u16string out;
    size_t i = 0;
    while (i < token.size()) {
        if (token[i] != q) {
            out.push_back(token[i++]);
            continue;
        }
        size_t run = 0;
        while (i < token.size() && token[i] == q) {
            ++run;
            ++i;
        }
        // A run of n quotes gives n - 1: 'it''s' has runs of 1, 2 and 1, which leave it's. Quotes
        // of the other kind are copied unchanged.
        out.append(run - 1, q);
    }
    return out;
}

std::u16string DescParser::ValueToText(const DataElement* value) {
    if (!value) return u"";
    if (!value->IsList()) return static_cast<const SingleDataElement*>(value)->mValue;
    const auto* list = static_cast<const ListDataElement*>(value);
    std::u16string text = u"(";
    for (size_t i = 0; i < list->Size(); ++i) {
        if (i > 0) text += u", ";
        text += ValueToText(list->At(i));
    }
    text += u")";
    return text;
}

bool DescParser::EvaluateList(const ListDataElement& source, ListDataElement& destination) {
    // Starts at depth 1 because the destination is itself a list. The final check also counts that
    // list, so a flat result may hold at most 16383 elements.
    if (!EvaluateListAt(source, destination, 1)) return false;
    return CheckValueSize(destination);
}

bool DescParser::EvaluateListAt(const ListDataElement& source, ListDataElement& destination,
                                size_t depth) {
    // Source and destination must be different lists, since this would empty the source. After a
    // failure the destination may hold part of the result.
    destination.Clear();
    size_t count = 0;
    for (const auto& element : source.mElements) {
        if (element->IsList()) {
            if (depth + 1 > kMaxListDepth) return Error("List Nested Too Deeply");
            auto* list = new ListDataElement();
            destination.Append(list);
            if (!EvaluateListAt(static_cast<const ListDataElement&>(*element), *list, depth + 1)) return false;
            // The nested list counts itself as well as its contents.
            count += MeasureDataElement(*list).count;
        } else {
            const std::u16string& text = static_cast<const SingleDataElement&>(*element).mValue;
            if (text.empty()) continue;
            if (text[0] == u'\'' || text[0] == u'"') {
                destination.Append(new SingleDataElement(Unquote(text)));
                ++count;
            } else if (!IsImmediate(text)) {
                DataElement* defined = GetDefine(text);
                if (!defined) return UndefinedName(text);
                const DataElementSize size = MeasureDataElement(*defined);
                // Adds the define's own depth to the place where it lands: a flat list placed at
                // depth 1 reaches 2.
                if (depth + size.depth > kMaxListDepth) return Error("List Nested Too Deeply");
                count += size.count;
                // Checked before the copy is made, so an oversized result is never built. A define
                // of 10000 single values counts 10001, so a second reference in one list reaches
                // 20002 and fails here.
                if (count > kMaxValueElements) return Error("List Too Large");
                // The define is copied as stored; names inside it are not looked up again.
                destination.Append(defined->Duplicate());
            } else {
                destination.Append(new SingleDataElement(text));
                ++count;
            }
        }
        if (count > kMaxValueElements) return Error("List Too Large");
    }
    return true;
}

bool DescParser::DataToString(const DataElement* value, std::u16string& out) {
    out.clear();
    if (!value || value->IsList()) return false;
    const std::u16string& text = static_cast<const SingleDataElement*>(value)->mValue;
    // A define wins over the literal text. An unknown name is no error here: the token itself
    // becomes the result, without quotes.
    if (DataElement* defined = GetDefine(text)) {
        if (defined->IsList()) return false;
        out = Unquote(static_cast<SingleDataElement*>(defined)->mValue);
        return true;
    }
    out = Unquote(text);
    return true;
}

bool DescParser::ValueToStrings(const DataElement* value, std::vector<std::u16string>& out) {
    out.clear();
    if (!value) return false;
    // Declared outside the branch because `list` may point at it until the end.
    ListDataElement evaluated;
    const ListDataElement* list = nullptr;
    if (value->IsList()) {
        if (!EvaluateList(static_cast<const ListDataElement&>(*value), evaluated)) return false;
        list = &evaluated;
    } else {
        const std::u16string& name = static_cast<const SingleDataElement*>(value)->mValue;
        DataElement* defined = GetDefine(name);
        // A single value must name a define that holds a list; a literal is not accepted as a list
        // of one.
        if (!defined) return UndefinedName(name);
        if (!defined->IsList()) return false;
        list = static_cast<const ListDataElement*>(defined);
    }
    for (const auto& element : list->mElements) {
        if (element->IsList()) {
            // Only flat lists convert, and texts gathered before the nested list are discarded.
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement&>(*element).mValue);
    }
    return true;
}

bool DescParser::ValueToList(const DataElement* value, ListDataElement& out) {
    if (!value) return false;
    if (value->IsList()) return EvaluateList(static_cast<const ListDataElement&>(*value), out);
    DataElement* defined = GetDefine(static_cast<const SingleDataElement*>(value)->mValue);
    // Fails without an error text, unlike ValueToStrings, which reports an unknown name.
    if (!defined || !defined->IsList()) return false;
    out = static_cast<const ListDataElement&>(*defined);
    return true;
}

bool DescParser::ValueToInts(const DataElement* value, std::vector<int32_t>& out) {
    out.clear();
    std::vector<std::u16string> texts;
    if (!ValueToStrings(value, texts)) return false;
    for (const auto& text : texts) {
        int32_t n = 0;
        // On failure `out` keeps the numbers converted so far, so callers must check the result
        // before using it.
        if (!WStringToInt(text, n)) return false;
        out.push_back(n);
    }
    return true;
}

bool DescParser::ValueToReals(const DataElement* value, std::vector<double>& out) {
    out.clear();
    std::vector<std::u16string> texts;
    if (!ValueToStrings(value, texts)) return false;
    for (const auto& text : texts) {
        double n = 0;
        if (!WStringToDouble(text, n)) return false;
        out.push_back(n);
    }
    return true;
}
