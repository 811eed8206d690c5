// The lines covenants say: variants of a text key of the covenant's definition entry (own, adding
// and Base values together), one picked at random from stream 0, and the answers to offers coloured
// by the kind of answer. The server sends them as statements; the client shows them in its trade
// and diplomacy menus.
#pragma once

#include <string>

class CovenantBase;

// One variant of the key; "" without a covenant, a definition, an entry or a value.
std::string GetCovenantText(const CovenantBase* covenant, const std::string& key);
// The text of key + suffix (the speaker's mood, say), else of the key alone.
std::string GetCovenantTextWithFallback(const CovenantBase* covenant, const std::string& key,
                                        const std::string& suffix);
// "DiplomacyTextResponse" + the CovenantResponse name + suffix (falling back to no suffix), behind the
// response's colour code.
std::string GetDiplomacyText(const CovenantBase* covenant, int response, const std::string& suffix);
// The colour code put before a response's line; "" for the uncoloured ones and outside the table.
std::string GetResponseColorPrefix(int response);
