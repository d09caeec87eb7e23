#include "opt/ir/block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace kavrin::opt {
namespace {

// What a BlockList means: a plain list that is searched and shifted. The real one leaves holes and
// keeps an index once it is long, and must give the same members in the same order at every step.
class PlainList {
public:
    void add(Block* block) {
        if (std::ranges::find(members_, block) == members_.end())
            members_.insert(members_.begin(), block);
    }
    void append(Block* block) { members_.push_back(block); }
    void remove(const Block* block) { std::erase(members_, block); }
    void clear() { members_.clear(); }
    void sort_by_dfn() {
        std::ranges::stable_sort(members_, {}, [](const Block* block) { return block->dfn; });
    }
    bool contains(const Block* block) const {
        return std::ranges::find(members_, block) != members_.end();
    }
    const std::vector<Block*>& members() const { return members_; }

private:
    std::vector<Block*> members_;
};

void expect_same(const BlockList& list, const PlainList& plain, const std::vector<Block>& pool) {
    const std::vector<Block*>& members = plain.members();
    ASSERT_EQ(std::vector<Block*>(list.begin(), list.end()), members);
    ASSERT_EQ(list.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        ASSERT_EQ(list[i], members[i]) << "member " << i;
    for (const Block& block : pool)
        ASSERT_EQ(list.contains(&block), plain.contains(&block)) << "block " << block.dfn;
    if (!members.empty()) {
        EXPECT_EQ(list.front(), members.front());
        EXPECT_EQ(list.earliest(), *std::ranges::min_element(members, {}, &Block::dfn));
        EXPECT_EQ(list.latest(), *std::ranges::max_element(members, {}, &Block::dfn));
    }
}

// Random steps on lists that grow past the length at which they keep an index and shrink below it
// again, weighted as the flow graph's rewrites use them: mostly an edge unlinked and linked again.
// Each list is drained at the end, which leaves holes until they outnumber the members.
TEST(BlockList, KeepsTheOrderOfAPlainList) {
    std::vector<Block> pool(300);
    for (std::size_t i = 0; i < pool.size(); ++i)
        pool[i].dfn = static_cast<int>(i * 7 % pool.size()); // the layout differs from the pool
    std::mt19937 random(48);
    const auto pick = [&](std::size_t limit) { return static_cast<std::size_t>(random() % limit); };

    for (const std::size_t reach : {3, 20, 40, 300}) {
        BlockList list;
        PlainList plain;
        const auto check = [&](int step) {
            expect_same(list, plain, pool);
            if (testing::Test::HasFatalFailure())
                FAIL() << "reach " << reach << ", step " << step;
        };
        for (int step = 0; step < 3000; ++step) {
            Block* block = &pool[pick(reach)];
            const std::vector<Block*>& members = plain.members();
            if (const std::size_t kind = pick(100); kind < 30) {
                list.add(block);
                plain.add(block);
            } else if (kind < 40 && !plain.contains(block)) {
                list.append(block);
                plain.append(block);
            } else if (kind < 60) {
                list.remove(block);
                plain.remove(block);
            } else if (kind < 88 && !members.empty()) {
                Block* member = members[pick(members.size())];
                list.remove(member);
                list.add(member);
                plain.remove(member);
                plain.add(member);
            } else if (kind < 95) {
                const BlockList copy = list;
                expect_same(copy, plain, pool);
                BlockList moved = std::move(list);
                list = std::move(moved);
            } else if (kind < 99) {
                list.sort_by_dfn();
                plain.sort_by_dfn();
            } else {
                list.clear();
                plain.clear();
            }
            check(step);
        }
        for (int step = 0; !plain.members().empty(); ++step) {
            Block* member = plain.members()[pick(plain.members().size())];
            list.remove(member);
            plain.remove(member);
            check(step);
        }
    }
}

} // namespace
} // namespace kavrin::opt
