#pragma once
// The ids the menu dialogs are registered under (opening a dialog under an open id closes
// the old one).
#include <cstdint>

inline constexpr int32_t kDialogExit = 100;
inline constexpr int32_t kDialogPlayer = 101;
inline constexpr int32_t kDialogOptions = 102;
inline constexpr int32_t kDialogName = 103;
inline constexpr int32_t kDialogDelete = 104;
inline constexpr int32_t kDialogDublicate = 105;
inline constexpr int32_t kDialogGameMenu = 106;
inline constexpr int32_t kDialogLoadLevel = 115;
inline constexpr int32_t kDialogLevelGoal = 117;
inline constexpr int32_t kDialogTrophy = 127;
inline constexpr int32_t kDialogScores = 128;
inline constexpr int32_t kDialogClearScore = 129;
inline constexpr int32_t kDialogCredits = 132;
inline constexpr int32_t kDialogPause = 133;
inline constexpr int32_t kDialogEmpty = 134;

// The trophy dialog's argument for the plain gallery (no trophy just earned).
inline constexpr int32_t kTrophyGalleryOnly = 12;
