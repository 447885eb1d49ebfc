#pragma once
// A bounding-volume hierarchy over world-space boxes, the broad phase shared by the ray
// casts (colliders) and the renderer's view culling (mesh renderers). The caller numbers
// its items 0..n-1 and gives each a box; the tree keeps those items' numbers in its leaves
// and is refitted, not rebuilt, when boxes move.

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

namespace rig {

class BoundsTree {
public:
    struct Box {
        glm::vec3 lo{0.0f}, hi{0.0f};
    };

    // A tree over `items` (numbers into boxes); boxes stays the caller's, read on Build and
    // Refit only.
    void Build(const std::vector<Box>& boxes, std::vector<int> items) {
        nodes_.clear();
        order_ = std::move(items);
        if (!order_.empty()) Build(boxes, 0, int(order_.size()));
    }
    void Clear() {
        nodes_.clear();
        order_.clear();
    }
    bool empty() const { return nodes_.empty(); }

    // Every node's box again from the items' boxes.
    void Refit(const std::vector<Box>& boxes) {
        for (size_t i = nodes_.size(); i-- > 0;) {
            Node& n = nodes_[i];
            if (n.left < 0) {
                n.box.lo = glm::vec3(kHuge);
                n.box.hi = glm::vec3(-kHuge);
                for (int k = n.first; k < n.first + n.count; ++k) {
                    n.box.lo = glm::min(n.box.lo, boxes[size_t(order_[size_t(k)])].lo);
                    n.box.hi = glm::max(n.box.hi, boxes[size_t(order_[size_t(k)])].hi);
                }
            } else {
                // Children come after their parent in the array.
                n.box.lo = glm::min(nodes_[size_t(n.left)].box.lo, nodes_[size_t(n.right)].box.lo);
                n.box.hi = glm::max(nodes_[size_t(n.left)].box.hi, nodes_[size_t(n.right)].box.hi);
            }
        }
    }

    // Calls f(item) for the items of every leaf whose box `meets` accepts, walking only
    // into nodes it accepts.
    template <class Meets, class F>
    void Query(Meets&& meets, F&& f) const {
        if (nodes_.empty()) return;
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[size_t(stack[--top])];
            if (!meets(n.box)) continue;
            if (n.left < 0) {
                for (int k = n.first; k < n.first + n.count; ++k) f(order_[size_t(k)]);
            } else {
                stack[top++] = n.right;
                stack[top++] = n.left;
            }
        }
    }

    // Whether the box lies wholly outside one of the planes (a view's, pointing inwards).
    static bool OutsidePlanes(const glm::vec4 (&planes)[6], const Box& b) {
        const glm::vec3 c = (b.lo + b.hi) * 0.5f, e = (b.hi - b.lo) * 0.5f;
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0.0f) return true;
        }
        return false;
    }

private:
    static constexpr float kHuge = 3.0e38f;
    struct Node {
        Box box;
        int left = -1, right = -1;  // children, or -1 for a leaf
        int first = 0, count = 0;   // the leaf's items in order_
    };

    int Build(const std::vector<Box>& boxes, int first, int count) {
        Node n;
        n.box.lo = glm::vec3(kHuge);
        n.box.hi = glm::vec3(-kHuge);
        for (int i = first; i < first + count; ++i) {
            n.box.lo = glm::min(n.box.lo, boxes[size_t(order_[size_t(i)])].lo);
            n.box.hi = glm::max(n.box.hi, boxes[size_t(order_[size_t(i)])].hi);
        }
        const int id = int(nodes_.size());
        nodes_.push_back(n);
        if (count <= 4) {
            nodes_[size_t(id)].first = first;
            nodes_[size_t(id)].count = count;
            return id;
        }
        const glm::vec3 ext = n.box.hi - n.box.lo;
        const int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
        auto mid = order_.begin() + first + count / 2;
        std::nth_element(order_.begin() + first, mid, order_.begin() + first + count,
                         [&](int a, int b) {
                             return boxes[size_t(a)].lo[axis] + boxes[size_t(a)].hi[axis] <
                                    boxes[size_t(b)].lo[axis] + boxes[size_t(b)].hi[axis];
                         });
        const int left = Build(boxes, first, count / 2);
        const int right = Build(boxes, first + count / 2, count - count / 2);
        nodes_[size_t(id)].left = left;
        nodes_[size_t(id)].right = right;
        return id;
    }

    std::vector<Node> nodes_;
    std::vector<int> order_;  // item numbers, grouped by leaf
};

}  // namespace rig
