// CMessangeBase: the one-operation notification interface the menu page implements (and leaves
// empty): a code from whoever holds the page through this base.
#pragma once

#include <windows.h>

class CMessangeBase {
public:
    virtual void OnMessange(UINT code) = 0;

protected:
    ~CMessangeBase() = default;
};
