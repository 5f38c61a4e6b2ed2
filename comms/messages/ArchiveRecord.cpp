// Stored records inside archives and persistent stores (the document and the
// histories carry raw unit records in their stored-record form).

#include "comms/messages/Message.h"
#include "comms/messages/Persistent.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "shared/log/Log.h"

namespace {

// The archive reads all requested bytes or throws; a throw is a failed read.
StoredRecordSource ArchiveSource(CArchive& archive) {
    // The lambda holds the archive by reference, so the source must not outlive it. The readers
    // below pass it straight into GetNextMessageFromStream as a temporary.
    return [&archive](void* buffer, std::size_t count) -> std::optional<std::size_t> {
        try {
            return archive.Read(buffer, count);
        } catch (const CArchiveException&) {
            // No exception from a read leaves this source: the stream reader sees an archive that
            // runs out as an empty optional, the same form the store's source gives it.
            return std::nullopt;
        }
    };
}

// The store reports failure only as a whole: 1 or 0.
StoredRecordSource StoreSource(CPersistentStore& store) {
    return [&store](void* buffer, std::size_t count) -> std::optional<std::size_t> {
        // The whole request goes in as one item of count bytes, so the answer can only be all or
        // nothing. With count 20, a store holding 12 more bytes gives a failed read and not a read
        // of 12.
        if (store.Read(buffer, static_cast<unsigned>(count), 1) != 1) {
            return std::nullopt;
        }
        // Read answered 1, an item count, while the stream reader expects bytes, so the requested
        // size is returned instead.
        return count;
    };
}

}  // namespace

bool CMessage::WriteToArchive(CArchive& archive) const {
    // Built ahead of the try block, so only the archive's own exception is turned into false;
    // anything thrown while forming the bytes goes on to the caller.
    const std::vector<std::uint8_t> bytes = GetStoredForm();
    try {
        archive.Write(bytes.data(), bytes.size());
        return true;
    } catch (const CArchiveException& e) {
        CLog::AddToLog(CLog::Error, "CMessage::WriteToArchive() Class ID=%d: %s", GetThisMessageType(), e.what());
    }
    return false;
}

bool CMessage::WriteToPersistentStore(CPersistentStore& store, int direction) const {
    // Any direction but saving leaves the store untouched and still counts as success. Records are
    // read back through GetNextMessageFromPersistentStore.
    if (direction != CPersistent::eSave) {
        return true;
    }
    const std::vector<std::uint8_t> bytes = GetStoredForm();
    return store.Write(bytes.data(), static_cast<unsigned>(bytes.size()), 1) == 1;
}

MessagePtr CMessage::GetNextMessageFromArchive(CArchive& archive, CMessagePlacement* placement) {
    return GetNextMessageFromStream(ArchiveSource(archive), placement);
}

MessagePtr CMessage::GetNextMessageFromArchive(CArchive& archive, std::uint16_t wantedClassId,
                                               CMessagePlacement* placement) {
    return GetNextMessageFromStream(ArchiveSource(archive), wantedClassId, placement);
}

MessagePtr CMessage::GetNextMessageFromPersistentStore(CPersistentStore& store, CMessagePlacement* placement) {
    return GetNextMessageFromStream(StoreSource(store), placement);
}

MessagePtr CMessage::GetNextMessageFromPersistentStore(CPersistentStore& store, std::uint16_t wantedClassId,
                                                       CMessagePlacement* placement) {
    return GetNextMessageFromStream(StoreSource(store), wantedClassId, placement);
}
