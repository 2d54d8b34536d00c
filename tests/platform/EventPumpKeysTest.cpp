// Key and character translation through the real pump on the dummy video driver.
#include <string>

#include "platform/WindowMessages.h"
#include "tests/platform/WindowTestSupport.h"

using namespace platform;

namespace {

// Holds just the parts compared for each message; window and lParam are checked separately where
// they matter.
struct Msg {
    uint32_t message;
    uint32_t wParam;
};

std::string Describe(const std::vector<WindowMessage>& messages) {
    std::string out;
    char buf[64];
    // The longest entry, three values of eight hex digits, takes 37 characters, so the buffer has
    // room.
    for (const WindowMessage& m : messages) {
        std::snprintf(buf, sizeof buf, "{0x%X, 0x%X, 0x%X} ", m.message, m.wParam, static_cast<uint32_t>(m.lParam));
        out += buf;
    }
    return out;
}

// A failed ASSERT leaves only this helper, not the calling test. Callers that index the messages
// afterwards need a size check of their own if a wrong count is not to read past the end.
void ExpectMessages(const std::vector<WindowMessage>& got, const std::vector<Msg>& want) {
    ASSERT_EQ(got.size(), want.size()) << Describe(got);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].message, want[i].message) << "message " << i << ": " << Describe(got);
        EXPECT_EQ(got[i].wParam, want[i].wParam) << "message " << i << ": " << Describe(got);
    }
}

class EventPumpKeys : public window_test::DummyVideoTest {};

}  // namespace

TEST_F(EventPumpKeys, KeysBecomeVirtualKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint32_t vk;
        bool extended;
    };
    // The code follows the key symbol for letters, while the extended flag tells apart keys that
    // share a code: right Ctrl sets it and left Ctrl does not. Both Shift keys give the same code
    // without the flag.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', false},
        {SDL_SCANCODE_Q, SDLK_a, 'A', false},  // letters follow the layout (an AZERTY 'A')
        {SDL_SCANCODE_Z, SDLK_z, 'Z', false},
        {SDL_SCANCODE_5, SDLK_5, '5', false},
        {SDL_SCANCODE_0, SDLK_0, '0', false},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE, false},
        {SDL_SCANCODE_F1, SDLK_F1, VK_F1, false},
        {SDL_SCANCODE_F12, SDLK_F12, VK_F12, false},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT, true},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN, true},
        {SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME, true},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE, true},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR, true},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, VK_NUMPAD0 + 7, false},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0, false},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD, false},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT, false},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT, false},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL, true},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, VK_PAUSE, false},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, VK_OEM_MINUS, false},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, VK_OEM_PLUS, false},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, VK_OEM_3, false},
    };
    for (const Case& c : cases) {
        PushKey(true, c.scancode, c.sym);
        PushKey(false, c.scancode, c.sym);
        // Draining after each pair keeps one key's messages out of the next case.
        const std::vector<WindowMessage> got = Drain();
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        ExpectMessages(got, {{WM_KEYDOWN, c.vk}, {WM_KEYUP, c.vk}});
        // The helper has already reported a wrong count; skipping here keeps the indexing below in
        // range.
        if (got.size() != 2) continue;
        EXPECT_EQ(got[0].window, window->Id());
        const uint32_t down = static_cast<uint32_t>(got[0].lParam);
        const uint32_t up = static_cast<uint32_t>(got[1].lParam);
        EXPECT_EQ(down & 0xFFFF, 1u);  // repeat count
        EXPECT_EQ((down & KF_EXTENDED) != 0, c.extended);
        EXPECT_EQ(down & (KF_UP | KF_REPEAT | KF_ALTDOWN), 0u);
        // A release has both the up bit and the previous-state bit set, since the key was down
        // before it.
        EXPECT_EQ(up & (KF_UP | KF_REPEAT), KF_UP | KF_REPEAT);
    }
}

// The press is swallowed whole: no message with a zero code comes out.
TEST_F(EventPumpKeys, KeysWithoutAWindowsCodeAreDropped) {
    PushKey(true, SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(EventPumpKeys, AutoRepeatSetsThePreviousStateBit) {
    PushKey(true, SDL_SCANCODE_B, SDLK_b);
    // The last argument marks the event as an automatic repeat. The message stays WM_KEYDOWN, and
    // only the bit in lParam tells it from the first press.
    PushKey(true, SDL_SCANCODE_B, SDLK_b, KMOD_NONE, true);
    const auto got = Drain();
    ExpectMessages(got, {{WM_KEYDOWN, 'B'}, {WM_KEYDOWN, 'B'}});
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam) & KF_REPEAT, 0u);
    EXPECT_EQ(static_cast<uint32_t>(got[1].lParam) & KF_REPEAT, KF_REPEAT);
}

TEST_F(EventPumpKeys, AltMakesSystemKeysAndCharacters) {
    // Alt+X: everything while Alt is held is a system message; Alt's own release after
    // another key is an ordinary key-up.
    PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    // The modifier state travels with each pushed event. Alt's release below comes with no
    // modifiers.
    PushKey(true, SDL_SCANCODE_X, SDLK_x, KMOD_LALT);
    PushText("x");
    PushKey(false, SDL_SCANCODE_X, SDLK_x, KMOD_LALT);
    PushKey(false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
    const auto got = Drain();
    ExpectMessages(got, {{WM_SYSKEYDOWN, VK_MENU},
                         {WM_SYSKEYDOWN, 'X'},
                         {WM_SYSCHAR, 'x'},
                         {WM_SYSKEYUP, 'X'},
                         {WM_KEYUP, VK_MENU}});
    // The Alt bit in lParam is set on the key pressed while Alt is held, in line with its system
    // message.
    EXPECT_EQ(static_cast<uint32_t>(got[1].lParam) & KF_ALTDOWN, KF_ALTDOWN);
}

// With no other key in between, Alt's release stays a system message, unlike after Alt+X, so the
// pump has to remember whether another key came while Alt was down.
TEST_F(EventPumpKeys, AltPressedAloneIsASystemKeyUp) {
    PushKey(true, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT);
    PushKey(false, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE);
    ExpectMessages(Drain(), {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}});
}

TEST_F(EventPumpKeys, CtrlAltKeysAreOrdinaryKeys) {
    // The developer switch is Ctrl+Alt+D, read from ordinary key messages.
    PushKey(true, SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL | KMOD_LALT);
    PushKey(false, SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL | KMOD_LALT);
    // Ctrl held together with Alt cancels the system form, for the press and for the release.
    ExpectMessages(Drain(), {{WM_KEYDOWN, 'D'}, {WM_KEYUP, 'D'}});
}

TEST_F(EventPumpKeys, F10IsASystemKeyWithoutAlt) {
    PushKey(true, SDL_SCANCODE_F10, SDLK_F10);
    PushKey(false, SDL_SCANCODE_F10, SDLK_F10);
    PushKey(true, SDL_SCANCODE_F9, SDLK_F9);
    const auto got = Drain();
    ExpectMessages(got, {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}, {WM_KEYDOWN, VK_F9}});
    // F10 gives the system message by itself, so the Alt bit must stay clear. F9 shows that its
    // neighbour is not affected.
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam) & KF_ALTDOWN, 0u);
}

TEST_F(EventPumpKeys, AltF4AndAltEnterAreSystemKeys) {
    PushKey(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    // Two presses give three messages: Enter also types character 13, in its system form because
    // Alt is held, while F4 types nothing.
    ExpectMessages(Drain(), {{WM_SYSKEYDOWN, VK_F4}, {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, 13}});
}

// No text event is pushed here: the pump makes the character from the key press itself. The
// automatic repeat types it again and the release types nothing, which gives five messages.
TEST_F(EventPumpKeys, EditingKeysTypeControlCharacters) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint32_t vk;
        uint32_t character;
    };
    const Case cases[] = {
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 8},
        {SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB, 9},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN, 13},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        PushKey(true, c.scancode, c.sym);
        PushKey(true, c.scancode, c.sym, KMOD_NONE, true);
        PushKey(false, c.scancode, c.sym);
        const auto got = Drain();
        ExpectMessages(got, {{WM_KEYDOWN, c.vk},
                             {WM_CHAR, c.character},
                             {WM_KEYDOWN, c.vk},
                             {WM_CHAR, c.character},
                             {WM_KEYUP, c.vk}});
        if (got.size() == 5) {
            EXPECT_EQ(got[1].lParam, got[0].lParam);  // a character carries its key's bits
        }
    }
}

TEST_F(EventPumpKeys, TextBecomesOneCharacterPerUtf16Unit) {
    PushText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e-acute, euro sign, an emoji
    // The input has sequences of one, two, three and four bytes. The last is U+1F600, which does
    // not fit in 16 bits: less 0x10000 it is 0xF600, whose upper ten bits give 0xD83D and lower
    // ten 0xDE00. It therefore arrives as two messages.
    ExpectMessages(Drain(), {{WM_CHAR, 'a'}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x20AC}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}});
}

TEST_F(EventPumpKeys, MalformedTextBecomesReplacementCharacters) {
    // A cut-off sequence, a stray continuation byte and an over-long '/'.
    PushText("\xC3(\x80" "\xC0\xAF" "z");
    const auto got = Drain();
    ASSERT_FALSE(got.empty());
    // The good character after the bad bytes must survive. How many replacement characters come
    // before it is left open; the loop only rules out other values, such as a '/' decoded from the
    // over-long form.
    EXPECT_EQ(got.back().wParam, uint32_t{'z'});
    for (const WindowMessage& m : got) {
        EXPECT_EQ(m.message, WM_CHAR);
        EXPECT_TRUE(m.wParam == 0xFFFD || m.wParam == '(' || m.wParam == 'z') << m.wParam;
    }
}
