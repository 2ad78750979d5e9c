#pragma once

#include <memory>

namespace orvel::testing {

// Stands in for a compositing manager of the test's X server while it lives:
// it owns the selection by which a compositing manager makes itself known
// (_NET_WM_CM_S<screen>), from a connection of its own, and lets it go when it
// goes. It blends nothing.
class CompositingManagerStandIn {
public:
    CompositingManagerStandIn();
    ~CompositingManagerStandIn();

    CompositingManagerStandIn(const CompositingManagerStandIn&) = delete;
    CompositingManagerStandIn& operator=(const CompositingManagerStandIn&) = delete;

    // Whether the server took the selection from it.
    bool ownsTheSelection() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace orvel::testing
