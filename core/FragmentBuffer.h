// Collects a network message that arrives in fragments. The transport appends each fragment that arrives
// in its turn to `message`, keeps those that arrive ahead of their turn in `savedFragments`, handles the
// assembled message once `complete` is set, then resets the buffer.
#pragma once

#include "core/MessageBuffer.h"

#include <memory>
#include <vector>

struct SavedFragment
{
    MessageBuffer message; // the fragment's bytes
    int start = 0;         // byte offset in the whole message
    int length = 0;
};

class FragmentBuffer
{
public:
    FragmentBuffer();

    // Empties message (keeping its storage), forgets the fragment id and offset and drops every saved
    // fragment.
    void Reset();
    // Drops every saved fragment, keeping the list's storage; logs "Frag cleared" while "n_printFragments" is
    // on.
    void ClearSavedFragments();

    MessageBuffer message;
    int fragmentId = -1; // -1: none being assembled
    int nextStart = 0;   // where the next fragment must begin: the bytes appended so far
    bool complete = false;
    std::vector<std::unique_ptr<SavedFragment>> savedFragments; // a taken-out entry is null
};
