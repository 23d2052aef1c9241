/*
 * Hands messages over in order, skipping a size or paint that a later one replaces. Push counts
 * these per window and kind, and Take counts them down to find the last.
 */
#include "standin_queue.h"

#include <algorithm>

namespace platform {

bool MessageQueue::Supersedable(unsigned msg) { return msg == WM_SIZE || msg == WM_PAINT; }

void MessageQueue::Push(HWND window, const TMessage& m) {
    FEntries.push_back({window, m});
    if (Supersedable(m.Msg)) ++FWaiting[{window, m.Msg}];
}

bool MessageQueue::Take(Entry& out) {
    while (!FEntries.empty()) {
        out = FEntries.front();
        FEntries.pop_front();
        if (!Supersedable(out.message.Msg)) return true;
        auto it = FWaiting.find({out.window, out.message.Msg});
        if (--it->second == 0) {
            FWaiting.erase(it);
            return true;
        }
        // A later one of its kind waits: this one is not seen.
    }
    return false;
}

// The counts must go too: a leftover one would make Take drop the last size or paint of a new
// window with the same handle.
void MessageQueue::Forget(HWND window) {
    std::erase_if(FEntries, [window](const Entry& e) { return e.window == window; });
    std::erase_if(FWaiting, [window](const auto& w) { return w.first.first == window; });
}

}  // namespace platform
