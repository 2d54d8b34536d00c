/*
 * Shows message boxes through SDL for requests that use Windows flags. The flags decide the
 * answers, each answer becomes a button whose SDL id is the Windows answer itself, and so the id
 * SDL reports can be returned unchanged. The call blocks until the box is closed.
 */
#include <SDL.h>

#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/sdl/WindowSdl.h"

namespace platform {

namespace {

// Used for positions where the request brings no label of its own.
const char* ButtonText(int32_t answer) {
    switch (answer) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "Abort";
        case IDRETRY: return "Retry";
        case IDIGNORE: return "Ignore";
        case IDYES: return "Yes";
        case IDNO: return "No";
        default: return "?";
    }
}

Uint32 IconFlags(uint32_t flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONINFORMATION: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

class SdlMessageBoxes final : public MessageBoxBackend {
public:
    int32_t Show(const MessageBoxRequest& request) override {
        // Must hold at least one answer, since the last one is read next.
        const std::vector<int32_t> answers = MessageBoxButtons(request.flags);
        // Closing the box or Esc answers Cancel where there is one, else the last button.
        int32_t escapeAnswer = answers.back();
        for (int32_t a : answers) {
            if (a == IDCANCEL) escapeAnswer = IDCANCEL;
        }
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (size_t i = 0; i < answers.size(); ++i) {
            SDL_MessageBoxButtonData button{};
            button.buttonid = answers[i];
            // SDL gets bare pointers into the request's strings, which therefore have to stay
            // unchanged until the box closes.
            button.text = i < request.buttonLabels.size() ? request.buttonLabels[i].c_str() : ButtonText(answers[i]);
            // A box with a single button gets both flags, so Return and Esc give the same answer.
            if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (answers[i] == escapeAnswer) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back(button);
        }
        SDL_MessageBoxData data{};
        // The ordering flag keeps the buttons in the order of the answers.
        data.flags = IconFlags(request.flags) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        data.window = nullptr;
        // Only a window of ours can own the box (test doubles of Window cannot).
        if (request.owner != nullptr && sdl::SdlWindow::FromId(request.owner->Id()) != nullptr) {
            data.window = SDL_GetWindowFromID(request.owner->Id());
        }
        data.title = request.caption.c_str();
        data.message = request.text.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        // Taken only after the last push_back, because growing the vector can move its elements.
        data.buttons = buttons.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            // No box could be shown: keep the text where someone may still read it.
            std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
            // 0 is none of the button answers, so a caller can tell failure from a choice.
            return 0;
        }
        // SDL leaves -1 when the box is closed without a button: Yes/No then answers No,
        // Yes/No/Cancel answers Cancel.
        return pressed < 0 ? escapeAnswer : pressed;
    }
};

}  // namespace

MessageBoxBackend& SystemMessageBoxes() {
    static SdlMessageBoxes boxes;
    return boxes;
}

}  // namespace platform
