// Resets a record kept from call to call to a fresh one's values while its lists keep their storage:
// records rebuilt every tick then take nothing from the heap once their lists have grown.
#pragma once

#include <tuple>
#include <utility>

// record = Record(), except that the named members (lists and texts) come back empty with their
// storage.
template <class Record, class... Members> void ResetKeepingStorage(Record& record, Members Record::*... members)
{
    std::tuple<Members...> kept(std::move(record.*members)...);
    record = Record();
    std::apply([&](Members&... lists) { (((record.*members = std::move(lists)), (record.*members).clear()), ...); },
               kept);
}
