/*
 * Moves a stack of levels through a type while an initializer is read, so that the innermost level
 * tells which element the next value is for. begin must come first; enter goes down, and step,
 * settle and close_brace go on or back up. Leaving a level also steps its parent, and scalars that
 * got no value add up in one counter on the way.
 */
#include "front/sema/initializer_cursor.h"

#include <algorithm>
#include <limits>

namespace kavrin::front {
namespace {

// An array without a dimension never gets full, so its values decide its length. A union takes a
// value for its first member only.
std::size_t length_of(const Type& aggregate) {
    if (aggregate.is_array())
        return aggregate.dimension() != 0 ? aggregate.dimension()
                                          : std::numeric_limits<std::size_t>::max();
    const std::size_t members = aggregate.tag->size != 0 ? aggregate.tag->members.size() : 0;
    return aggregate.word == BasicType::T_UNION ? std::min<std::size_t>(members, 1) : members;
}

} // namespace

void InitializerCursor::begin(const Type& object) {
    levels_.assign(1, {.type = object, .is_aggregate = false, .is_braced = true, .length = 1});
    aggregate_depth_ = 0;
    skipped_ = 0;
    outermost_count_ = 0;
}

Type InitializerCursor::element_type() const {
    const Level& level = levels_.back();
    if (is_full())
        return Type::none();
    if (!level.is_aggregate)
        return level.type;
    return level.type.is_array() ? level.type.inner()
                                 : level.type.tag->members[level.position]->type;
}

void InitializerCursor::enter(bool is_braced) {
    const Type type = element_type();
    // A brace opened on a full level still gets a level, of length 0, so that its "}" has
    // something to close.
    const std::size_t length = is_full() ? 0 : type.is_aggregate() ? length_of(type) : 1;
    levels_.push_back({type, type.is_aggregate(), is_braced, length});
    aggregate_depth_ += type.is_aggregate() ? 1 : 0;
    pass_unnamed_fields();
}

void InitializerCursor::close_brace() {
    while (!levels_.back().is_braced)
        leave();
    leave();
    settle();
}

void InitializerCursor::step() {
    if (is_full())
        return;
    levels_.back().scalars_passed += element_count(element_type());
    ++levels_.back().position;
    pass_unnamed_fields();
}

// They take no value, but a reader of the output walks over them like over any other member.
void InitializerCursor::pass_unnamed_fields() {
    Level& level = levels_.back();
    if (!level.is_aggregate || level.type.is_array())
        return;
    for (; !is_full() && !level.type.tag->members[level.position]->is_named(); ++level.position) {
        ++level.scalars_passed;
        ++skipped_;
    }
}

void InitializerCursor::pass_rest() {
    Level& level = levels_.back();
    // For `int a[4] = {1, 2}` this adds 4 - 2 = 2 skipped scalars. A second call adds nothing, as
    // scalars_passed is 4 by then. The maximum keeps the unsigned difference from wrapping.
    const std::uint64_t scalars = std::max(element_count(level.type), level.scalars_passed);
    skipped_ += scalars - std::exchange(level.scalars_passed, scalars);
    level.length = level.position;
}

void InitializerCursor::settle() {
    // Level 0 counts as braced, so the loop stops there at the latest.
    while (is_full() && !levels_.back().is_braced)
        leave();
}

std::size_t InitializerCursor::finish() {
    while (levels_.size() > 1)
        leave();
    return outermost_count_;
}

void InitializerCursor::leave() {
    pass_rest();
    if (levels_.size() == 2)
        outermost_count_ = levels_.back().position;
    aggregate_depth_ -= levels_.back().is_aggregate ? 1 : 0;
    levels_.pop_back();
    step();
}

} // namespace kavrin::front
