// Keeps the sets of one set collection consistent with the items they name.
//
// Sets hold identifiers of items that live elsewhere (user places, phonebook
// entries). When the user deletes an item, it must leave every set; when the
// user changes one, every set holding it is stamped as changed, so that the
// uploads, which compare the sets' stamps, send it again. The place and
// phonebook editors change the item in its own collection first and then
// tell the modifier, through ISetModifier, without knowing which set
// collection stands behind it.
//
// Invariants:
// - The modifier does not own the collection; a null collection is an error
//   logged on every use.
// - It runs on the user-interface thread, like the editors, and holds no lock
//   of the collection while a set sends its signal.
#pragma once

#include "shared/ids/Cint64.h"
#include "shared/ids/OrbelCollection.h"

class CSetCollection;

class COrbelSetModifier : public ISetModifier {
public:
    enum E_ItemChangeType { eItemDeleted = 0, eItemModified = 1 };

    explicit COrbelSetModifier(CSetCollection* setCollection) : m_pSetCollection(setCollection) {}
    COrbelSetModifier(const COrbelSetModifier&) = default;
    COrbelSetModifier& operator=(const COrbelSetModifier&) = default;
    virtual ~COrbelSetModifier() = default;

    // Removes the item from every set holding it; true when one did.
    bool DeleteItem(Cint64 item) override;
    // Stamps every set holding the item; true when one did.
    bool ModifyItem(Cint64 item) override;

private:
    bool ChangeSetsForItemChange(const Cint64& item, E_ItemChangeType change);

    CSetCollection* m_pSetCollection;
};
