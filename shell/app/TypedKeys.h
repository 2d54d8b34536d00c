#pragma once
// The characters the player typed on the map, in the shop and in a level, and the code words
// recognised at their end. Only the last kTypedKeysKept characters are kept: the longest code
// word is far shorter. Thread rule: main thread only.
#include <cstddef>
#include <string>

inline constexpr size_t kTypedKeysKept = 64;

void AppendTypedKey(char16_t character);
// True when the typed characters end with the word (compared case-sensitively); the buffer
// is then emptied.
bool TypedKeysEndWith(const std::u16string& word);
// Tests the shared code words in order; the first that matches is applied (it needs a current
// profile) and true returned.
bool CheckCheatWords();
const std::u16string& TypedKeys();
void ClearTypedKeys();

// The shared code words.
inline constexpr const char16_t* kCodeUnlockAll = u"zipvexi";
inline constexpr const char16_t* kCodeMoney = u"bluft";
inline constexpr const char16_t* kCodeMusicTracks[4] = {u"glimq1", u"glimq2", u"glimq3", u"glimq4"};
