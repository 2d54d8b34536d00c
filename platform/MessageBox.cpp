/*
 * Gathers the arguments of each ShowMessageBox form into one request and hands it to the installed
 * backend, or to the system boxes when none is installed. The backend pointer is shared by the
 * whole process and not owned here.
 */
#include "platform/MessageBox.h"

#include <atomic>

#include "platform/sdl/Utf.h"

namespace platform {

namespace {

std::atomic<MessageBoxBackend*> g_backend{nullptr};

}  // namespace

std::vector<int32_t> MessageBoxButtons(uint32_t flags) {
    // The mask drops the icon bits: 0x34, a warning with Yes and No, selects on 4.
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                       const Window* owner) {
    return ShowMessageBox(text, caption, flags, {}, owner);
}

int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                       const std::vector<std::string>& buttonLabels, const Window* owner) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.flags = flags;
    request.owner = owner;
    request.buttonLabels = buttonLabels;
    // Read once, so that another thread clearing the backend cannot make it null between the test
    // and the call.
    MessageBoxBackend* backend = g_backend.load();
    return backend ? backend->Show(request) : SystemMessageBoxes().Show(request);
}

int32_t ShowMessageBox(const std::u16string& text, const std::u16string& caption, uint32_t flags,
                       const Window* owner) {
    return ShowMessageBox(sdl::Utf16ToUtf8(text), sdl::Utf16ToUtf8(caption), flags, owner);
}

void SetMessageBoxBackend(MessageBoxBackend* backend) {
    g_backend.store(backend);
}

int32_t ScriptedMessageBoxes::Show(const MessageBoxRequest& request) {
    mRequests.push_back(request);
    // Every button set has at least one entry, so front() is valid here.
    if (mAnswers.empty()) return MessageBoxButtons(request.flags).front();
    const int32_t answer = mAnswers.front();
    mAnswers.pop_front();
    return answer;
}

// The previous backend is read before the new one replaces it. Nested scopes must end in reverse
// order, or an older backend is put back too early.
ScopedMessageBoxBackend::ScopedMessageBoxBackend(MessageBoxBackend& backend) : mPrevious(g_backend.load()) {
    SetMessageBoxBackend(&backend);
}

ScopedMessageBoxBackend::~ScopedMessageBoxBackend() {
    SetMessageBoxBackend(mPrevious);
}

}  // namespace platform
