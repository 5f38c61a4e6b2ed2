// The message view's rows without a window: one root row per driver
// message, the replies to an in-cab message as child rows under it.
//
// Child rule (rebuilding from the history, oldest first): a message becomes
// a child of the last root when it has the previous message's serial
// date-time, it is an incoming reply, and the previous message is outgoing
// or the previous row is itself a child. Anything else is a new root.
//
// Filing (the history's 0x81D1): no new message means an entry merged a
// unit (its row is refreshed); no predecessor puts a root at the top;
// otherwise the predecessor's root is found (from the last root backwards)
// and the new message becomes its last child when it is an incoming reply
// of that root's serial date-time under an outgoing root (the root is then
// expanded), else a root right after it.
//
// The tree never owns the driver messages; the history does.
#pragma once

#include <string>
#include <vector>

class COnScreenMessage;
class COnScreenMessageHistory;

namespace messageview {

struct MessageRow {
    COnScreenMessage* message = nullptr;
    std::vector<COnScreenMessage*> children;
    bool expanded = false;
};

// Where a message's row is: its root's index and, for a child, its index
// under the root (-1 for the root itself). root -1: not shown.
struct RowPlace {
    int root = -1;
    int child = -1;
    bool Found() const { return root >= 0; }
};

class CMessageTree {
public:
    void Clear() { m_roots.clear(); }
    void Populate(const COnScreenMessageHistory& history);
    // The root that changed (gained a child or a refresh), or the new root.
    int Insert(const COnScreenMessage* predecessor, COnScreenMessage* added);
    RowPlace Find(const COnScreenMessage* message) const;
    // Removes the message's row (a root with its children).
    void Remove(const COnScreenMessage* message);

    const std::vector<MessageRow>& Roots() const { return m_roots; }
    std::vector<MessageRow>& Roots() { return m_roots; }

private:
    std::vector<MessageRow> m_roots;
};

// Whether a message answers another of the same serial second.
bool IsReplyTo(const COnScreenMessage& reply, const COnScreenMessage& outgoing);

}  // namespace messageview
