/*
 * Finds numbered demos by listing the folder, parsing the number out of each name and collecting
 * the numbers in an ordered set, whose two ends give the oldest and the newest.
 */
#include "framework/DemoNumberedFiles.h"

#include <cstdint>
#include <set>
#include <vector>

#include "base/Format.h"
#include "platform/FileSystem.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The number that follows `base` in `name`, read the way "%d" reads it. False when there is
// none, or it does not fit (the next number must fit as well).
bool NumberAfter(const std::string& name, const std::string& base, int32_t& number) {
    if (name.size() < base.size()) return false;
    for (size_t i = 0; i < base.size(); ++i)
        if (Lower(name[i]) != Lower(base[i])) return false;
    size_t i = base.size();
    while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + (name[i] - '0');
        // Tested at each digit, so a long run of digits stops before the 64-bit value can
        // overflow.
        if (value >= INT32_MAX) return false;
    }
    if (i == digits) return false;
    number = static_cast<int32_t>(negative ? -value : value);
    return true;
}

}  // namespace

int32_t GetNumberedDemoFile(const std::string& prefix, int32_t count, bool deleteOldest) {
    // Listed names are compared without their folder, so the folder part is cut from the prefix.
    const size_t slash = prefix.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? prefix : prefix.substr(slash + 1);

    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(prefix + "*.dmo", entries)) return 0;
    std::set<int32_t> numbers;
    for (const platform::FolderEntry& entry : entries) {
        int32_t number = 0;
        if (!entry.isFolder && NumberAfter(entry.name, base, number)) numbers.insert(number);
    }
    if (numbers.empty()) return 0;
    // With 3, 4 and 5 present and a count of 3, file 3 is deleted and 5 returned. The set is not
    // updated, so a sole file 7 deleted under count 1 still gives 7. A negative count acts as 0.
    if (deleteOldest && numbers.size() >= static_cast<size_t>(count < 0 ? 0 : count))
        platform::RemoveFile(prefix + FormatString("%d.dmo", *numbers.begin()));
    return *numbers.rbegin();
}
