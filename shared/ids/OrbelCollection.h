// The interfaces through which the user interface and the upload code walk
// any identifier-keyed collection (phonebook entries, user places) without
// knowing its kind, and through which the set collections hear that an item
// was deleted or changed.
//
// Ownership: a collection owns its items; an item pointer it hands out stays
// the collection's.
#pragma once

#include "shared/ids/Cint64.h"

#include <string>

class IOrbelCollectionItem {
public:
    virtual ~IOrbelCollectionItem() = default;
    virtual Cint64 GetItemId() = 0;
    // The name shown to the user.
    virtual std::string GetItemName() = 0;
    // The bytes the item takes when uploaded to a unit.
    virtual int GetNumUploadBytes() const = 0;
};

class IOrbelCollection {
public:
    virtual ~IOrbelCollection() = default;
    // Restarts the collection's own iteration.
    virtual void GotoStartItem() = 0;
    // The next item and true, or false at the end.
    virtual bool GetNextItem(IOrbelCollectionItem*& item) = 0;
    // The item with that identifier, or null.
    virtual IOrbelCollectionItem* GetItemById(Cint64 id) = 0;
};

// Keeps the sets consistent when an item is deleted or changed. Not deleted
// through this interface.
class ISetModifier {
public:
    virtual bool DeleteItem(Cint64 id) = 0;
    virtual bool ModifyItem(Cint64 id) = 0;

protected:
    ~ISetModifier() = default;
};
