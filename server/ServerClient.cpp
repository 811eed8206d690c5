#include "server/ServerClient.h"

#include "core/DeltaRecord.h"

#include <algorithm>

void DeltaRecordRelease::operator()(DeltaRecord* record) const
{
    DeltaRecord::ReleaseToPool(record);
}

void ServerClient::OnAck(int acknowledgement)
{
    // Only a message that went out can be confirmed. A number the peer made up beyond that is ignored,
    // so the backlog and the saved message are never worked out from it (and near 2^31 it would
    // overflow them).
    if (acknowledgement < -1 || acknowledgement >= sequence)
        return;
    lastAcknowledged = std::max(lastAcknowledged, acknowledgement);
    AckCommands(acknowledgement);
    AckRemovedEntities(acknowledgement);
    if (savedType == kMsgServerData && acknowledgement >= savedSequence)
        DropSavedMessage();
}

void ServerClient::DropSavedMessage()
{
    savedMessage = MessageBuffer();
    savedType = -1;
    savedFragmentId = -1;
    savedSequence = -1;
}

void ServerClient::DropBaselines()
{
    inputBaseline.reset();
    baselines.Clear();
    // A saved first ServerData was written against the dropped baselines: the next one is built anew
    // (and saved in its place).
    if (savedType == kMsgServerData)
        DropSavedMessage();
    sentFirstServerData = false;
}

void ServerClient::QueueRemovedEntities(const std::vector<int>& relevantIds)
{
    baselines.RemoveEntitiesUnless(
        [&](int index) { return std::find(relevantIds.begin(), relevantIds.end(), index) != relevantIds.end(); },
        [&](int index) { AddRemovalNotice(index); });
}

ServerClient::ServerClient()
{
    removalNotices.reserve(kRemovalNoticeRoom);
    removedIndices.reserve(kRemovalNoticeRoom);
}

void ServerClient::AddRemovalNotice(int index)
{
    if (!HasRemovalNotice(index))
        removalNotices.push_back({index, sequence});
}

bool ServerClient::HasRemovalNotice(int index) const
{
    return std::any_of(removalNotices.begin(), removalNotices.end(),
                       [&](const RemovalNotice& n) { return n.index == index; });
}

void ServerClient::AckRemovedEntities(int acknowledgement)
{
    removalNotices.erase(std::remove_if(removalNotices.begin(), removalNotices.end(),
                                        [&](const RemovalNotice& n) { return n.sequence <= acknowledgement; }),
                         removalNotices.end());
}

void ServerClient::WriteRemovedEntities(MessageBuffer& message) const
{
    // At most one notice per index: the 13-bit count always holds them.
    removedIndices.clear();
    for (const RemovalNotice& notice : removalNotices)
        removedIndices.push_back(notice.index);
    ::WriteRemovedEntities(message, removedIndices);
}
