// The interaction kinds a client reports in its input record, beside the client's own action modes of
// the same numbers. Both sides count alike, but four numbers mean something else on each side: at 19
// and 20 the server sees an opened container where the client names a gate and a use, at 26 and 28 a
// vendor's trade where the client names a quest turn-in and a delivery. The server acts on its own
// meaning (the "follows" column says whose meaning a number carries on the server).
#pragma once

// X(value, server name, client ActionMode name, follows)
#define LIFESTONE_INTERACTION_KINDS(X)                                                                       \
    X(0, None, None, both)                                                                                   \
    X(2, Kind2, Attack, both)                                                                                \
    X(3, Attack, Interacting, both)                                                                          \
    X(10, Loot, Stash, both)                                                                                 \
    X(15, Equipment, NpcEquipment, both)                                                                     \
    X(18, CovenantHouse, HouseEnemy, both)                                                                   \
    X(19, OpenedContainer, GateWithoutQuestState, server)                                                    \
    X(20, OpenedContainerAgain, Use, server)                                                                 \
    X(21, UsedObject, Toggle, both)                                                                          \
    X(22, UsedObjectAgain, ToggleAgain, both)                                                                \
    X(23, VendorTrade, Vendor, both)                                                                         \
    X(26, VendorTradeQuest, SolveQuest, server)                                                              \
    X(28, VendorTradeDelivery, Deliver, server)                                                              \
    X(32, Covenant, Paused, both)

namespace InteractionKind
{
#define LIFESTONE_INTERACTION_KIND_VALUE(value, server, client, follows) constexpr int server = value;
LIFESTONE_INTERACTION_KINDS(LIFESTONE_INTERACTION_KIND_VALUE)
#undef LIFESTONE_INTERACTION_KIND_VALUE

struct Row
{
    int value;
    const char* serverName;
    const char* clientActionMode;
    bool serverMeaningDiffers; // the server does not read the client's mode name
};

#define LIFESTONE_INTERACTION_KIND_ROW(value, server, client, follows) {value, #server, #client, *#follows == 's'},
constexpr Row kRows[] = {LIFESTONE_INTERACTION_KINDS(LIFESTONE_INTERACTION_KIND_ROW)};
#undef LIFESTONE_INTERACTION_KIND_ROW

// An opened container (a chest, a body, a stash): leaving it tells the container.
constexpr bool IsOpenedContainer(int kind)
{
    return kind == OpenedContainer || kind == OpenedContainerAgain;
}
constexpr bool IsUsedObject(int kind)
{
    return kind == UsedObject || kind == UsedObjectAgain;
}
// A vendor's stock fills the Loot window.
constexpr bool IsVendorTrade(int kind)
{
    return kind == VendorTrade || kind == VendorTradeQuest || kind == VendorTradeDelivery;
}
} // namespace InteractionKind
