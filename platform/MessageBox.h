#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

class Window;

// Button sets (the low four bits of the flags).
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
// Icons.
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONHAND = MB_ICONERROR;
constexpr uint32_t MB_ICONSTOP = MB_ICONERROR;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr uint32_t MB_ICONMASK = 0xF0;

// Answers. 0 means the box could not be shown.
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

struct MessageBoxRequest {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    uint32_t flags = MB_OK;
    const Window* owner = nullptr;
    // Labels for the set's buttons in their order, in place of the standard ones ("OK",
    // "Yes", ...); empty or shorter lists keep the standard labels for the rest.
    std::vector<std::string> buttonLabels;
};

// Whatever shows the boxes: the system's, or a scripted one in tests.
class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual int32_t Show(const MessageBoxRequest& request) = 0;
};

// Shows a box and waits for the answer. A box closed without a button answers Cancel where
// the set has one, else its last button (OK, No or Ignore).
int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                       const Window* owner = nullptr);
int32_t ShowMessageBox(const std::u16string& text, const std::u16string& caption, uint32_t flags,
                       const Window* owner = nullptr);

// A box whose buttons carry labels of their own; the answers stay those of the set.
int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                       const std::vector<std::string>& buttonLabels, const Window* owner = nullptr);
// Replaces the system boxes for the whole process (null puts them back). The backend must
// outlive its use.
void SetMessageBoxBackend(MessageBoxBackend* backend);

// The system boxes themselves.
MessageBoxBackend& SystemMessageBoxes();

// A test double: records every request and answers from a script, so that no test waits on
// a box. With the script used up it answers the set's first button (OK, Abort, Yes or Retry).
class ScriptedMessageBoxes : public MessageBoxBackend {
public:
    ScriptedMessageBoxes() = default;
    explicit ScriptedMessageBoxes(std::deque<int32_t> answers) : mAnswers(std::move(answers)) {}

    void QueueAnswer(int32_t answer) { mAnswers.push_back(answer); }
    const std::vector<MessageBoxRequest>& requests() const { return mRequests; }

    int32_t Show(const MessageBoxRequest& request) override;

private:
    std::deque<int32_t> mAnswers;
    std::vector<MessageBoxRequest> mRequests;
};

// Installs a backend for as long as it lives and puts the previous one back afterwards.
class ScopedMessageBoxBackend {
public:
    explicit ScopedMessageBoxBackend(MessageBoxBackend& backend);
    ~ScopedMessageBoxBackend();
    ScopedMessageBoxBackend(const ScopedMessageBoxBackend&) = delete;
    ScopedMessageBoxBackend& operator=(const ScopedMessageBoxBackend&) = delete;

private:
    MessageBoxBackend* mPrevious;
};

// The buttons of a set in the order they show, as answers. Unknown sets give MB_OK's.
std::vector<int32_t> MessageBoxButtons(uint32_t flags);

}  // namespace platform
