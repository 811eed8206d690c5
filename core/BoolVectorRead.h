// The one way a bool vector is read from a message, shared by the buffer's reader and the record
// reader: with resize the vector takes the stream's length; without, surplus stream elements are
// dropped and elements past the stream's length become false.
#pragma once

#include <cstddef>
#include <vector>

// count: the stream's length (already bounded); readBool reads the next element.
// Always inline: readBool may carry a reader whose cursor must stay in registers.
template <class ReadBool>
[[gnu::always_inline]] inline void ReadBoolElements(std::vector<bool>& vector, bool resize, size_t count, ReadBool readBool)
{
    if (resize)
    {
        vector.assign(count, false);
    }
    const size_t shared = vector.size() < count ? vector.size() : count;
    for (size_t i = 0; i < shared; ++i)
    {
        vector[i] = readBool();
    }
    for (size_t i = shared; i < count; ++i)
    {
        readBool(); // more in the stream than the vector holds
    }
    for (size_t i = count; i < vector.size(); ++i)
    {
        vector[i] = false;
    }
}
