#pragma once
// Tweak values: literals in the program's source that a developer edits in the source file
// and re-reads into the running program (Alt+R) without rebuilding.
//
// A tweak site is a static, writable ModValSite whose text is "VORNMODVAL", the source
// file's path, the site number, "," and the source line (site numbers grow with the line
// within a file). On its first use the site calls RegisterModValSite and from then on uses
// its record's value once the record's `set` byte is 1. The re-read looks in the source for
// the sites' M( or M1( to M9( forms and reads the literal after the parenthesis.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <string_view>

struct ModValRecord {
    uint8_t set = 0;  // 1 once a re-read gave the site a value
    int32_t intValue = 0;
    double doubleValue = 0;
    std::string stringValue;
};

struct ModValSite {
    uint8_t unregistered = 1;  // non-zero until RegisterModValSite ran
    ModValRecord* record = nullptr;
    const char* text = "";
};

// Splits "path17,214" into the path, the site number 17 and the line 214; false (text
// unchanged) when the text does not end that way.
bool ParseModValSuffix(std::string& text, int32_t& siteNumber, int32_t& line);

// The table of sites and the re-reading of their source files.
class ModValTable {
public:
    using MessageBox = std::function<void(const std::string& text, const std::string& title)>;
    // `programFileTime` gives the modification time of the program's own file: a source
    // file newer than it counts as changed.
    ModValTable(MessageBox messageBox, std::function<int64_t()> programFileTime);

    void SetMessageBox(MessageBox messageBox) { mMessageBox = std::move(messageBox); }

    ModValRecord* RegisterSite(ModValSite& site);
    // Re-reads every source file with a registered site; true when one is newer than before.
    bool Reparse();
    // Identifiers the integer arguments may name; the framework defines none.
    void SetNamedConstant(const std::string& name, int32_t value) { mNamedConstants[name] = value; }

private:
    struct SiteEntry {
        ModValSite* site;
        int32_t line;
    };
    struct SourceFile {
        bool used = false;
        std::map<int32_t, SiteEntry> sites;  // by site number
    };

    bool ReparseFile(const std::string& path, const SourceFile& file);
    bool ReadSiteArgument(std::string_view argument, ModValSite& site) const;
    bool Error(const std::string& text, const char* title);

    MessageBox mMessageBox;
    std::function<int64_t()> mProgramFileTime;
    std::map<std::string, SourceFile> mFiles;  // by path
    std::map<std::string, int32_t> mNamedConstants;
    std::deque<std::unique_ptr<ModValRecord>> mRecords;
    int64_t mNewestTime = 0;
};

// The program's table. Until the application shows its own message boxes, the table's texts
// go to the debug output; SetModValMessageBox routes them elsewhere.
ModValRecord* RegisterModValSite(ModValSite* site);
bool ReparseModValues();
void SetModValMessageBox(ModValTable::MessageBox messageBox);
