/*
 * Keeps driver messages as rows two levels deep, pairing a reply with its outgoing message by
 * their serial date-time. Populate rebuilds the rows from the history, while Insert and Remove
 * change them in place and locate rows through Find. Rows are matched by the address of the
 * message, not by its content.
 */
#include "lumvex/views/messages/MessageTree.h"

#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"

namespace messageview {

namespace {
bool SameSerialTime(const COnScreenMessage& a, const COnScreenMessage& b)
{
    // The status must agree as well as the value, so an invalid time does not match a valid one
    // that holds the same value.
    const COleDateTime x = a.GetSerialDateTime();
    const COleDateTime y = b.GetSerialDateTime();
    return x.GetStatus() == y.GetStatus() && x == y;
}
}  // namespace

bool IsReplyTo(const COnScreenMessage& reply, const COnScreenMessage& outgoing)
{
    return reply.IsIncomingReply() && outgoing.IsOutgoing() && SameSerialTime(reply, outgoing);
}

void CMessageTree::Populate(const COnScreenMessageHistory& history)
{
    m_roots.clear();
    COnScreenMessage* previous = nullptr;
    bool previousWasChild = false;
    history.ForEachMessage([&](COnScreenMessage& message) {
        // The test looks at the previous message, not at the root. For an outgoing message and two
        // replies of one serial time, the first reply follows the outgoing message and the second
        // passes through previousWasChild.
        const bool child = previous != nullptr && !m_roots.empty() && SameSerialTime(message, *previous) &&
                           message.IsIncomingReply() && (previous->IsOutgoing() || previousWasChild);
        if (child) {
            m_roots.back().children.push_back(&message);
        } else {
            m_roots.push_back(MessageRow {&message, {}, false});
        }
        previous = &message;
        previousWasChild = child;
    });
}

RowPlace CMessageTree::Find(const COnScreenMessage* message) const
{
    for (int root = static_cast<int>(m_roots.size()) - 1; root >= 0; --root) {
        const MessageRow& row = m_roots[static_cast<std::size_t>(root)];
        if (row.message == message) return {root, -1};
        for (int child = static_cast<int>(row.children.size()) - 1; child >= 0; --child) {
            if (row.children[static_cast<std::size_t>(child)] == message) return {root, child};
        }
    }
    return {};
}

int CMessageTree::Insert(const COnScreenMessage* predecessor, COnScreenMessage* added)
{
    if (added == nullptr) return Find(predecessor).root;
    if (predecessor == nullptr) {
        m_roots.insert(m_roots.begin(), MessageRow {added, {}, false});
        return 0;
    }
    // The predecessor may be a child; only its root counts, so the new row goes after the whole
    // group. With the predecessor at root 2, child 1, a new root gets index 3.
    const int root = Find(predecessor).root;
    // A predecessor that has no row puts the message at the end.
    if (root < 0) {
        m_roots.push_back(MessageRow {added, {}, false});
        return static_cast<int>(m_roots.size()) - 1;
    }
    MessageRow& row = m_roots[static_cast<std::size_t>(root)];
    if (IsReplyTo(*added, *row.message)) {
        row.children.push_back(added);
        row.expanded = true;
        return root;
    }
    // Inserting may move the rows in memory, so the reference row must not be used after this.
    m_roots.insert(m_roots.begin() + root + 1, MessageRow {added, {}, false});
    return root + 1;
}

void CMessageTree::Remove(const COnScreenMessage* message)
{
    const RowPlace place = Find(message);
    if (!place.Found()) return;
    if (place.child < 0) {
        m_roots.erase(m_roots.begin() + place.root);
    } else {
        auto& children = m_roots[static_cast<std::size_t>(place.root)].children;
        children.erase(children.begin() + place.child);
    }
}

}  // namespace messageview
