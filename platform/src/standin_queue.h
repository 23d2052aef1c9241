// The stand-in's message queue: messages wait here to be handed over one at
// a time, in order, except that a size or a paint of a window is dropped
// while a later one of the same kind for the same window waits behind it.
// So a flood of resizes is drawn once for each batch, at its last size, and
// a window has one paint pending at most, as on Windows.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <utility>

#include "Forms.h"

namespace platform {

class MessageQueue {
public:
    struct Entry {
        HWND window = nullptr;  // null: the main form
        TMessage message;
    };
    void Push(HWND window, const TMessage& m);
    // The next message to hand over; false when none waits.
    bool Take(Entry& out);
    // Drops every message of a window that is gone.
    void Forget(HWND window);
    // Whether the next message may yet be superseded by one not queued:
    // the backend reads what is ready before it hands that over.
    bool FrontMayBeSuperseded() const { return !FEntries.empty() && Supersedable(FEntries.front().message.Msg); }
    bool Empty() const { return FEntries.empty(); }
    std::size_t Size() const { return FEntries.size(); }

private:
    static bool Supersedable(unsigned msg);
    std::deque<Entry> FEntries;
    // How many sizes and paints wait for each window.
    std::map<std::pair<HWND, unsigned>, int> FWaiting;
};

}  // namespace platform
