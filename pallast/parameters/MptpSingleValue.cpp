/*
 * Expands the header's class list into one serial registration per class, then registers the pin
 * status class, which the list omits.
 */
#include "pallast/parameters/MptpSingleValue.h"

// Every class is stored with versionable schema 1.
#define KOVRA_MPTP_IMPLEMENT_PARAMETER(kind, code) \
    IMPLEMENT_SERIAL(CMptpTBIFeature##code, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)

KOVRA_MPTP_SINGLE_VALUE_CLASSES(KOVRA_MPTP_IMPLEMENT_PARAMETER)

IMPLEMENT_SERIAL(CMptpTBIFeatureUnknown, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)
