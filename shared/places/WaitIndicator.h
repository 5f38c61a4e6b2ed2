// Shows the user interface's wait indicator while a user data file is read
// or written, and takes it away however the work ends.
#pragma once

#include "platform/dispatch/UserServices.h"

class CWaitIndicator {
public:
    CWaitIndicator() { platform::UserServices().BeginWait({}); }
    ~CWaitIndicator() { platform::UserServices().EndWait(); }
    CWaitIndicator(const CWaitIndicator&) = delete;
    CWaitIndicator& operator=(const CWaitIndicator&) = delete;
};
