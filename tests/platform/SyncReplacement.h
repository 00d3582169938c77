#pragma once

#include "platform/FileAccess.h"

#include <utility>

// Puts in the file layer's sync for the life of the object (one that fails,
// say), then the one it replaced.
class SyncReplacement {
public:
    explicit SyncReplacement(SyncToDisk sync) : m_old(ReplaceSyncToDisk(std::move(sync))) {}
    ~SyncReplacement() { ReplaceSyncToDisk(std::move(m_old)); }
    SyncReplacement(const SyncReplacement &) = delete;
    SyncReplacement &operator=(const SyncReplacement &) = delete;

private:
    SyncToDisk m_old;
};
