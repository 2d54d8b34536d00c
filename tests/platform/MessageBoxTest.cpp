/*
 * Checks which buttons a set of flags yields and that boxes can be answered by a script instead of
 * a user. A scoped backend routes ShowMessageBox to the script for its lifetime; the script hands
 * out its answers and keeps each request for inspection afterwards.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, ButtonSetsGiveTheWindowsAnswers) {
    EXPECT_EQ(MessageBoxButtons(MB_OK | MB_ICONERROR), (std::vector<int32_t>{IDOK}));
    EXPECT_EQ(MessageBoxButtons(MB_OKCANCEL), (std::vector<int32_t>{IDOK, IDCANCEL}));
    EXPECT_EQ(MessageBoxButtons(MB_YESNO | MB_ICONQUESTION), (std::vector<int32_t>{IDYES, IDNO}));
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int32_t>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(MessageBoxButtons(MB_RETRYCANCEL), (std::vector<int32_t>{IDRETRY, IDCANCEL}));
    EXPECT_EQ(MessageBoxButtons(MB_ABORTRETRYIGNORE), (std::vector<int32_t>{IDABORT, IDRETRY, IDIGNORE}));
    // An unknown button set falls back to a lone OK.
    EXPECT_EQ(MessageBoxButtons(0xE), (std::vector<int32_t>{IDOK}));
    EXPECT_EQ(IDOK, 1);
    EXPECT_EQ(IDCANCEL, 2);
    EXPECT_EQ(IDRETRY, 4);
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
}

TEST(MessageBox, ScriptedBoxesAnswerAndRecordWithoutShowingAnything) {
    ScriptedMessageBoxes script({IDNO});
    {
        ScopedMessageBoxBackend use(script);
        EXPECT_EQ(ShowMessageBox(u"Keep \u00FC?", u"Question", MB_YESNO | MB_ICONQUESTION), IDNO);
        // With the script used up, the first button answers.
        EXPECT_EQ(ShowMessageBox("Failed", "FATAL ERROR", MB_OK | MB_ICONERROR), IDOK);
        EXPECT_EQ(ShowMessageBox("Again?", "Error", MB_RETRYCANCEL), IDRETRY);
    }
    ASSERT_EQ(script.requests().size(), 3u);
    // The UTF-16 text is recorded as UTF-8: U+00FC becomes the two bytes C3 BC.
    EXPECT_EQ(script.requests()[0].text, "Keep \xC3\xBC?");
    EXPECT_EQ(script.requests()[0].caption, "Question");
    EXPECT_EQ(script.requests()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(script.requests()[1].caption, "FATAL ERROR");
}

TEST(MessageBox, ScopedBackendsNest) {
    ScriptedMessageBoxes outer({IDCANCEL, IDCANCEL});
    ScriptedMessageBoxes inner({IDYES});
    ScopedMessageBoxBackend useOuter(outer);
    {
        ScopedMessageBoxBackend useInner(inner);
        EXPECT_EQ(ShowMessageBox("a", "b", MB_YESNOCANCEL), IDYES);
    }
    // Leaving the block put the outer script back in force. IDCANCEL is its answer; a script that
    // is used up would give IDOK, the first button.
    EXPECT_EQ(ShowMessageBox("a", "b", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(inner.requests().size(), 1u);
    EXPECT_EQ(outer.requests().size(), 1u);
}
