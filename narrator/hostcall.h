#pragma once

// Calls into the host reader. Every call looks its function up afresh through the host's
// function-table manager, with the plug-in id, and calls it at once.

#include "hostfunctiontable.h"

extern "C" {
extern Q_DECL_EXPORT ZS_CoreHFTMgr *_gpCoreHFTMgr;
extern Q_DECL_EXPORT int64_t _gPID;
}

template <int Category, int Selector>
typename HostFunction<Category, Selector>::Type hostFunction()
{
    return reinterpret_cast<typename HostFunction<Category, Selector>::Type>(
        _gpCoreHFTMgr->GetEntry(Category, Selector, _gPID));
}
