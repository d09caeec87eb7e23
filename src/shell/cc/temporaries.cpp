/*
 * Remembers, for each name that a road hands from pass to pass, what stood there beforehand, and
 * deletes only what has changed since. Entries leave the list through remove, let_go or
 * let_go_all; the destructor deals with those that are left.
 */
#include "shell/cc/temporaries.h"

#include "common/host/files.h"

#include <algorithm>

namespace kavrin::shell::cc {

// Under --vv no pass has failed, and nothing is there.
Temporaries::~Temporaries() {
    for (const Held& held : held_)
        if (passes_run_ && was_made(held))
            runner_.delete_file(held.path);
}

void Temporaries::hold(const std::string& path) {
    // A second hold must keep the first state: taken anew after a pass wrote, it would make that
    // output look like a file from before.
    if (std::ranges::find(held_, path, &Held::path) != held_.end())
        return;
    std::string target = output_target(path).value_or(path);
    std::optional<EntryState> before = EntryState::of(target);
    held_.push_back({path, std::move(target), before, RemovedIfKilled::unless_unchanged(path)});
}

void Temporaries::hold_until_replaced(const std::string& path) {
    const auto held = std::ranges::find(held_, path, &Held::path);
    if (held != held_.end())
        held->guard = RemovedIfKilled::while_same(path);
}

void Temporaries::remove(const std::string& path) {
    const auto held = std::ranges::find(held_, path, &Held::path);
    if (held == held_.end())
        return;
    // Where nothing is left the removal is still shown, as the step that it is.
    if (!EntryState::of(held->target) || was_made(*held))
        runner_.delete_file(path);
    held_.erase(held);
}

void Temporaries::let_go(const std::string& path) {
    std::erase_if(held_, [&](const Held& held) { return held.path == path; });
}

bool Temporaries::was_made(const Held& held) const {
    if (!passes_run_)
        return true;
    const std::optional<EntryState> now = EntryState::of(held.target);
    // False when nothing stands there now, or when the state is still that of the first hold, as
    // after a pass that failed before it wrote.
    return now && (!held.before || now->differs_from(*held.before));
}

} // namespace kavrin::shell::cc
