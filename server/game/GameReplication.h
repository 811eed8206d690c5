// Writers of the replicated records that the game state stream and the start-up baselines share.
#pragma once

class Covenant;
class MessageBuffer;

// A covenant as the game state's covenant list carries it (kind 16): what the covenant base and the
// server's covenant hold, with one relation slot per covenant of the game's list.
void WriteCovenantNet(const Covenant& covenant, int covenantCount, MessageBuffer& buffer);
