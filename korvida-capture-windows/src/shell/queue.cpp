#include "shell/queue.hpp"

namespace app {

void Queue::send(Event event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::optional<Event> Queue::take() {
    const std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    std::optional<Event> event{std::move(events_.front())};
    events_.pop_front();
    return event;
}

Queue& queue() {
    // Never destroyed: a detached worker may still send while the process exits, after static
    // destructors would have run.
    static Queue* const QUEUE = new Queue;
    return *QUEUE;
}

}  // namespace app
