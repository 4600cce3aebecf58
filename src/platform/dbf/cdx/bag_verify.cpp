// The full walk of a tag that checks every page, link and key order.
#include "platform/dbf/cdx/bag.h"

#include "platform/dbf/cdx/bag_internal.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace dbf::cdx {

using namespace detail;

// Walks one tag's tree from its root under a shared lock and returns the number of keys in its
// leaves, or the first corruption met. The recursive descent checks each page against its parent
// entry and gathers the nodes by depth. Sibling links and key order across leaves are then checked
// on those gathered levels, so both passes rely on a descent that succeeded. Once begin has
// succeeded, each return goes through end.
Result<uint64_t> Bag::verify(size_t tagIndex)
{
    if (dbf::Status failed = begin(LockMode::Shared); !failed.isOk())
        return failed;
    if (tagIndex >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    const Tag &tag = m_tags[tagIndex];
    const std::string &file = m_file.path();
    std::unordered_set<uint32_t> seen;
    std::vector<std::vector<std::shared_ptr<Node>>> levels; // nodes of each depth, left to right
    int leafDepth = -1;
    uint64_t keys = 0;
    const size_t kl = static_cast<size_t>(tag.keyLength);

    // A std::function rather than a plain lambda, because the body calls itself by name.
    std::function<Status(uint32_t, int, const uint8_t *, uint32_t)> walk =
        [&](uint32_t offset, int depth, const uint8_t *bound, uint32_t boundRec) -> Status {
        // A page reached twice fails here, even through two different parents, so the recursion
        // ends on damaged links.
        if (depth > kMaxDepth || !seen.insert(offset).second)
            return corruption(file, offset, "index tree contains a cycle");
        auto n = node(tag, offset);
        if (!n)
            return n.status();
        std::shared_ptr<Node> nd = *n;
        // The parent's entry is an upper limit that the child's last entry may equal but not pass.
        // The root has no parent and comes with a null bound.
        if (nd->count() > 0 && bound &&
            compareEntries(nd->key(nd->count() - 1), nd->recnos.back(), bound, boundRec, tag.keyLength) > 0)
            return corruption(file, offset, "node holds keys beyond its parent entry");
        if (levels.size() <= static_cast<size_t>(depth))
            levels.resize(static_cast<size_t>(depth) + 1);
        // Added before its children are visited, in entry order, which keeps each level left to
        // right.
        levels[static_cast<size_t>(depth)].push_back(nd);
        if (nd->isLeaf()) {
            // The first leaf sets the depth: if it lies at 2, a later leaf at 1 or 3 fails.
            if (leafDepth >= 0 && leafDepth != depth)
                return corruption(file, offset, "leaves at different depths");
            leafDepth = depth;
            keys += nd->count();
            return {};
        }
        for (size_t i = 0; i < nd->count(); ++i) {
            if (dbf::Status failed = walk(nd->children[i], depth + 1, nd->key(i), nd->recnos[i]); !failed.isOk())
                return failed;
        }
        return {};
    };
    Status st = walk(tag.root, 0, nullptr, 0);
    for (size_t d = 0; st && d < levels.size(); ++d) {
        const auto &level = levels[d];
        for (size_t i = 0; st && i < level.size(); ++i) {
            const Node &n = *level[i];
            // With pages 5, 9, 7 on a level, 9 must name 5 and 7; the outer ends must hold
            // kNoPage.
            const uint32_t expectLeft = i > 0 ? level[i - 1]->offset : kNoPage;
            const uint32_t expectRight = i + 1 < level.size() ? level[i + 1]->offset : kNoPage;
            if (n.left != expectLeft || n.right != expectRight)
                st = corruption(file, n.offset, "sibling links broken");
        }
    }
    // Stands in when the descent failed before reaching a leaf, as leafDepth is then still -1 and
    // cannot index levels.
    const std::vector<std::shared_ptr<Node>> noLeaves;
    const auto &leaves = leafDepth >= 0 ? levels[static_cast<size_t>(leafDepth)] : noLeaves;
    for (size_t i = 0; st && i < leaves.size(); ++i) {
        const Node &n = *leaves[i];
        if (i > 0 && n.count() > 0) {
            // Compare with the last key of the nearest non-empty leaf before.
            for (size_t j = i; j-- > 0;) {
                const Node &p = *leaves[j];
                if (p.count() == 0)
                    continue;
                // Equal entries fail too, not only descending ones.
                if (compareEntries(p.key(p.count() - 1), p.recnos.back(), n.key(0), n.recnos[0], tag.keyLength) >= 0)
                    st = corruption(file, n.offset, "leaf keys out of order across pages");
                break;
            }
        }
        if (st && tag.unique)
            for (size_t k = 1; k < n.count(); ++k)
                if (std::memcmp(n.key(k - 1), n.key(k), kl) == 0)
                    st = corruption(file, n.offset, "duplicate key in a unique tag");
    }
    if (!st)
        return end(st, false);
    // Ending can fail as well, so the count is returned only after it succeeds.
    Status done = end({}, false);
    if (!done)
        return done;
    return keys;
}

} // namespace dbf::cdx
