// Signals and slots: a sender calls any number of receivers, on the sender's
// thread, without either knowing the other's class.
//
// A signal (CSignal0, CSignal2<A1, A2>, CSignal4<A1..A4>) keeps the slots
// connected to it in descending priority, equal priorities in connection
// order. Send calls them one after another and stops at the first that
// answers true (handled). A slot (CSlot0<T>, CSlot2<T, A1, A2>, ...) binds one
// object and one of its member functions.
//
// Invariants:
// - Connections are two-way: destroying either side first disconnects it
//   from the other; connecting a connected slot again changes nothing, not
//   even its priority.
// - A send holds no lock while a slot runs, so a slot may connect,
//   disconnect, send, or destroy signals and slots (itself included). Slots
//   connected or disconnected meanwhile are handled as in a linked list
//   walk: a slot removed before its turn is never called; the walk goes on
//   after the position it had reached.
// - Re-entrancy of a slot (per slot):
//     eSigSlotSerialise     calls from other threads wait; the thread already
//                           inside may re-enter;
//     eSigSlotNoGuard       every call goes in at once;
//     eSigSlotSkipReentry   (the default) a nested send on the thread already
//                           inside the slot skips it; calls from other threads
//                           wait until the running call has returned, so a
//                           message sent from a worker is never lost.
// - Destroying a slot waits until no call on another thread is inside it;
//   a send that reaches a slot being destroyed skips it.
// - Topics (per slot, optional): a slot that keeps topics (bit flags) is
//   called only by sends for a topic it keeps (SendFor); a send for topics
//   no slot keeps passes such a slot by without entering its guard. A slot
//   that keeps none (the default) is called by every send, as is every slot
//   by a plain Send.
// - All connection bookkeeping of every signal and slot is guarded by one
//   process-wide lock, held only for list edits, never while a slot runs.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

enum E_SigSlotReentrancyMode : int {
    eSigSlotSerialise = 0,
    eSigSlotNoGuard = 1,
    eSigSlotSkipReentry = 2,
};

namespace sigslot_detail {
struct CSignalCore;
class CSlotGuard;
}  // namespace sigslot_detail

class CBaseSlot;

// The untyped part of every signal: the ordered list of connected slots.
class CBaseSignal {
public:
    // The priority every connection in the system uses.
    static constexpr std::uint8_t s_byDefaultPriority = 128;

    CBaseSignal();
    // The copy has the source's slots at the source's priorities.
    CBaseSignal(const CBaseSignal& other);
    CBaseSignal& operator=(const CBaseSignal& other);
    virtual ~CBaseSignal();

    void DisconnectAll();
    bool IsConnected(const CBaseSlot& slot) const;

protected:
    void ConnectSlot(CBaseSlot& slot, std::uint8_t priority);
    void DisconnectSlot(CBaseSlot& slot);
    // The slot's priority in this signal, or 128 when it is not connected.
    std::uint8_t GetSlotPriority(const CBaseSlot* slot) const;

    // Calls invoke(slot, context) for each slot in order that takes the
    // topics, until one answers true; true when one did.
    using Invoke = bool (*)(CBaseSlot& slot, void* context);
    bool SendToSlots(Invoke invoke, void* context, std::uint32_t topics);

private:
    friend class CBaseSlot;
    static void UnlinkAll(sigslot_detail::CSignalCore& signal);

    std::shared_ptr<sigslot_detail::CSignalCore> m_core;
};

// The untyped part of every slot: its signals and its re-entrancy guard.
//
// A class that implements the call itself runs Retire() first thing in its
// destructor, and ConnectLike() in its copy operations, so that no send ever
// reaches a half-built or half-destroyed object; CSlotN does both.
class CBaseSlot {
public:
    CBaseSlot();
    // Copies take the re-entrancy mode and the topics only; see ConnectLike.
    CBaseSlot(const CBaseSlot& other);
    CBaseSlot& operator=(const CBaseSlot& other);
    virtual ~CBaseSlot();

    void SetReentrancyMode(E_SigSlotReentrancyMode mode);
    E_SigSlotReentrancyMode GetReentrancyMode() const;

    // Every topic: the slot is called by every send.
    static constexpr std::uint32_t s_nEveryTopic = ~std::uint32_t {0};
    // The topics of the sends that call this slot (s_nEveryTopic: all of
    // them). Sends already walking the list see the change at their next
    // copy of it.
    void SetTopics(std::uint32_t topics);

    void DisconnectAll();

protected:
    void ConnectSignal(CBaseSignal& signal, std::uint8_t priority);
    void DisconnectSignal(CBaseSignal& signal);

    // Connects this slot to every signal other is connected to, with the
    // priority other has there.
    void ConnectLike(const CBaseSlot& other);

    // Ends this slot's life as a receiver: later sends skip it, the call
    // returns once no call on another thread is inside it (a call of this
    // thread further up the stack does not count), then the slot leaves
    // every signal. Idempotent.
    void Retire();

private:
    friend class CBaseSignal;
    // Whether a send for the topics calls this slot; with the connection lock held.
    bool Takes(std::uint32_t topics) const { return m_nTopics == s_nEveryTopic || (m_nTopics & topics) != 0; }

    std::shared_ptr<sigslot_detail::CSlotGuard> m_guard;
    std::vector<sigslot_detail::CSignalCore*> m_signals;  // newest first
    std::uint32_t m_nTopics = s_nEveryTopic;              // under the connection lock
};

// A slot receiving the argument types Args; the call answers true when it
// handled the send (the send then stops).
template <class... Args>
class CBaseSlotN : public CBaseSlot {
public:
    virtual bool Call(Args... args) = 0;
};

template <class... Args>
class CSignalN : public CBaseSignal {
public:
    using Slot = CBaseSlotN<Args...>;

    void Connect(Slot& slot, std::uint8_t priority) { ConnectSlot(slot, priority); }
    void Disconnect(Slot& slot) { DisconnectSlot(slot); }

    // True when a slot handled the call; false when none did, none was
    // connected, or all were skipped.
    bool Send(Args... args) { return SendFor(CBaseSlot::s_nEveryTopic, args...); }
    // The same, calling only the slots that keep one of the topics and
    // those that keep none.
    bool SendFor(std::uint32_t topics, Args... args)
    {
        std::tuple<Args&...> arguments(args...);
        return SendToSlots(&InvokeSlot, &arguments, topics);
    }
    bool operator()(Args... args) { return Send(args...); }

private:
    static bool InvokeSlot(CBaseSlot& slot, void* context)
    {
        auto& arguments = *static_cast<std::tuple<Args&...>*>(context);
        return std::apply([&slot](Args&... a) { return static_cast<Slot&>(slot).Call(a...); },
                          arguments);
    }
};

// A slot bound to one object of class T and one of its member functions.
// Bind before connecting; an unbound slot answers false.
template <class T, class... Args>
class CSlotN : public CBaseSlotN<Args...> {
public:
    using Method = bool (T::*)(Args...);

    CSlotN() = default;
    CSlotN(T* object, Method method) : m_pObject(object), m_pMethod(method) {}
    CSlotN(const CSlotN& other)
        : CBaseSlotN<Args...>(other), m_pObject(other.m_pObject), m_pMethod(other.m_pMethod)
    {
        this->ConnectLike(other);
    }
    CSlotN& operator=(const CSlotN& other)
    {
        if (this != &other) {
            this->DisconnectAll();
            CBaseSlotN<Args...>::operator=(other);
            m_pObject = other.m_pObject;
            m_pMethod = other.m_pMethod;
            this->ConnectLike(other);
        }
        return *this;
    }
    ~CSlotN() override { this->Retire(); }

    void Bind(T* object, Method method)
    {
        m_pObject = object;
        m_pMethod = method;
    }

    bool Call(Args... args) override
    {
        if (m_pObject == nullptr || m_pMethod == nullptr) {
            return false;
        }
        return (m_pObject->*m_pMethod)(args...);
    }

private:
    T* m_pObject = nullptr;
    Method m_pMethod = nullptr;
};

// The names the system uses, by number of arguments.
using CSignal0 = CSignalN<>;
template <class A1, class A2>
using CSignal2 = CSignalN<A1, A2>;
template <class A1, class A2, class A3, class A4>
using CSignal4 = CSignalN<A1, A2, A3, A4>;

using CBaseSlot0 = CBaseSlotN<>;
template <class A1, class A2>
using CBaseSlot2 = CBaseSlotN<A1, A2>;
template <class A1, class A2, class A3, class A4>
using CBaseSlot4 = CBaseSlotN<A1, A2, A3, A4>;

template <class T>
using CSlot0 = CSlotN<T>;
template <class T, class A1, class A2>
using CSlot2 = CSlotN<T, A1, A2>;
template <class T, class A1, class A2, class A3, class A4>
using CSlot4 = CSlotN<T, A1, A2, A3, A4>;
