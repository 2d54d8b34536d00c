// Goal texts: keys chosen by goal type, emotion and plural form, with "<N>", "<C>" and "<T>".
#include <cstdio>
#include <string>

#include "game/level/LevelText.h"
#include "game/level/LevelWords.h"
#include "game/level/cLevelTask.h"
#include "gui/tables/TextTable.h"

namespace {

// Any other emotion adds nothing to the key, so such a goal uses the key without an emotion word.
const char* EmotionPart(int emotion) {
    switch (emotion) {
        case kEmotionNoBad: return "NoLoose";
        case kEmotionGood: return "Smile";
        case kEmotionHappy: return "Happy";
        default: return "";
    }
}

const char* Postfix(int n) { return cTaskGoal::AppendCountPostfix(n) ? "0" : "1"; }

}  // namespace

// The number is matched as text: the table lists digit prefixes separated by commas, and a number
// whose digits begin with one of them takes postfix "0". An entry "2", for example, covers 2, 25
// and 210. When no entry matches, 2, 3 and 4 still count as "0".
bool cTaskGoal::AppendCountPostfix(int n) {
    if (n < -1000000 || n > 1000000) return false;
    const std::u16string digits = WidenAscii(std::to_string(n));
    const std::u16string& list = GetTextByKey("goalPostfixNumber");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(u',', start);
        if (end == std::u16string::npos) end = list.size();
        const std::u16string prefix = list.substr(start, end - start);
        if (!prefix.empty() && digits.compare(0, prefix.size(), prefix) == 0) return true;
        // After the last entry this passes the end of the list and stops the loop. An empty entry,
        // as after a trailing comma, was skipped above, since an empty prefix would match every
        // number.
        start = end + 1;
    }
    return n == 2 || n == 3 || n == 4;
}

// Replaces the first occurrence and leaves the text alone when the placeholder is absent.
void cTaskGoal::ReplacePlaceholders(const std::u16string& placeholder, const std::u16string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::u16string::npos) text.replace(at, placeholder.size(), value);
}

// Builds the key from its parts. "Food" with kEmotionGood and count 3 gives "goalFoodSmile0"; with
// combo 2 as well it gives "goalFoodSmileCombo00".
void cTaskGoal::BuildComboText(const std::string& word) {
    std::string key = "goal" + word + EmotionPart(emotion);
    if (combo < 1) {
        key += Postfix(count);
        text = GetTextByKey(key);
        ReplacePlaceholders(u"<N>", IntText(count));
        return;
    }
    // The combo's postfix comes before the count's, and the table keys must follow that order.
    key += std::string("Combo") + Postfix(combo) + Postfix(count);
    text = GetTextByKey(key);
    ReplacePlaceholders(u"<C>", IntText(combo));
    ReplacePlaceholders(u"<N>", IntText(count));
}

void cTaskGoal::BuildText() {
    // Cleared first, so an unknown goal type, or a combo goal without a length, ends with an empty
    // text.
    text.clear();
    switch (type) {
        case kGoalScore:
            text = GetTextByKey("goalScore");
            ReplacePlaceholders(u"<N>", IntText(count));
            break;
        case kGoalCombo:
            if (combo < 1) break;
            text = GetTextByKey(std::string("goalComboTask") + EmotionPart(emotion) + Postfix(count));
            // The chain length is inserted as a phrase from the table, not as digits: combo 3
            // inserts the text of "goalCombo3".
            ReplacePlaceholders(u"<C>", GetTextByKey("goalCombo" + std::to_string(combo)));
            ReplacePlaceholders(u"<N>", IntText(count));
            break;
        case kGoalNotLoose:
            text = GetTextByKey("goalNotLoose");
            ReplacePlaceholders(u"<T>", ClockText(timeMs));
            break;
        case kGoalSimCustomer: BuildComboText("Sim"); break;
        case kGoalFood: BuildComboText("Food"); break;
        case kGoalOrder: BuildComboText(index == kWishFood ? "Eat" : "Order"); break;
        case kGoalDance: BuildComboText("Dance"); break;
        case kGoalCustomer: BuildComboText("Customer"); break;
        case kGoalGroup: BuildComboText("Group"); break;
        default: break;
    }
}
