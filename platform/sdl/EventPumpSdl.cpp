/*
 * Feeds the program window messages from three sources: SDL events, messages posted by
 * PostWindowMessage, and timers kept by the pump itself. SDL events go through the translator into
 * a pending queue, and a timer is looked at only once that queue and SDL's are both empty. Posted
 * messages travel through SDL's queue as a registered user event, so they keep their order among
 * the other events. CreateEventPump must have succeeded before anything can be posted, because it
 * publishes that event's number.
 */
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/EventPump.h"
#include "platform/sdl/EventTranslatorSdl.h"
#include "platform/sdl/VideoSdl.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// SDL event type carrying posted messages; 0 while no pump runs.
std::atomic<uint32_t> g_postedEventType{0};

class SdlEventPump final : public EventPump {
public:
    explicit SdlEventPump(uint32_t postedType) : mTranslator(postedType) {}
    // From here on PostWindowMessage returns false instead of queueing events that no pump would
    // read.
    ~SdlEventPump() override { g_postedEventType.store(0); }

    bool PollMessage(WindowMessage& out) override {
        // Loops because an event may translate to no message at all. One that gives several leaves
        // the rest here for the next calls, ahead of newer SDL events.
        while (mPending.empty()) {
            SDL_Event event;
            if (SDL_PollEvent(&event) == 0) return DueTimer(out);
            mTranslator.Translate(event, mPending);
        }
        return TakePending(out);
    }

    bool WaitMessage(WindowMessage& out, uint32_t timeoutMs) override {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (PollMessage(out)) return true;
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return false;
            Clock::time_point until = deadline;
            // Sleeps no longer than to the first due timer; the next pass then lets PollMessage
            // deliver it.
            for (const Timer& timer : mTimers) until = std::min(until, timer.due);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            SDL_Event event;
            // The cast to milliseconds cuts off fractions, so 0.4 ms left would become 0 and spin;
            // waiting at least 1 ms prevents that.
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(wait, 1))) != 0) {
                mTranslator.Translate(event, mPending);
            }
        }
    }

    void SetTimer(uint32_t id, uint32_t periodMs) override {
        const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
        for (Timer& timer : mTimers) {
            // Setting an id again restarts that timer with the new period, so an id is held at
            // most once.
            if (timer.id == id) {
                timer.period = period;
                timer.due = Clock::now() + period;
                return;
            }
        }
        mTimers.push_back(Timer{id, period, Clock::now() + period});
    }

    void KillTimer(uint32_t id) override {
        std::erase_if(mTimers, [id](const Timer& timer) { return timer.id == id; });
    }

private:
    struct Timer {
        uint32_t id;
        Clock::duration period;
        Clock::time_point due;
    };

    bool TakePending(WindowMessage& out) {
        out = mPending.front();
        mPending.pop_front();
        return true;
    }

    // Like Windows, a timer message is made only when nothing else waits, and a timer that fell
    // behind gives one message and starts its next period now.
    bool DueTimer(WindowMessage& out) {
        const Clock::time_point now = Clock::now();
        for (Timer& timer : mTimers) {
            if (now >= timer.due) {
                // With a 10 ms period due at 100 and polled at 135, one message goes out and the
                // next is due at 145.
                timer.due = now + timer.period;
                out = WindowMessage{};
                out.window = 0;
                out.message = WM_TIMER;
                out.wParam = timer.id;
                return true;
            }
        }
        return false;
    }

    sdl::SdlVideoRef mVideo;
    sdl::SdlEventTranslator mTranslator;
    std::deque<WindowMessage> mPending;
    std::vector<Timer> mTimers;
};

}  // namespace

std::unique_ptr<EventPump> CreateEventPump(std::string* error) {
    sdl::SdlVideoRef video;
    if (!video.ok()) {
        if (error) *error = video.error();
        return nullptr;
    }
    static uint32_t postedType = 0;  // SDL hands out user event numbers once per process
    if (postedType == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) {
            if (error) *error = "no SDL user event left";
            return nullptr;
        }
        postedType = type;
    }
    auto pump = std::make_unique<SdlEventPump>(postedType);
    // Published only after the pump exists, so no post is accepted before there is a reader.
    g_postedEventType.store(postedType);
    return pump;
}

bool PostWindowMessage(const WindowMessage& message) {
    const uint32_t type = g_postedEventType.load();
    if (type == 0) return false;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.user.windowID = message.window;
    event.user.code = static_cast<Sint32>(message.message);
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(message.wParam));
    // Going through uint32_t keeps the value to 32 bits: -1 travels as 0xFFFFFFFF, and the
    // translator turns it back into -1.
    event.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(message.lParam)));
    // SDL returns 0 when an event filter drops the event and a negative number on error; both
    // count as not posted.
    return SDL_PushEvent(&event) == 1;
}

}  // namespace platform
