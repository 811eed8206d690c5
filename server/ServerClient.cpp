#include "server/ServerClient.h"

#include "core/DeltaRecord.h"

#include <algorithm>

void DeltaRecordRelease::operator()(DeltaRecord* record) const
{
    DeltaRecord::ReleaseToPool(record);
}

void ServerClient::OnAck(int acknowledgement)
{
    lastAcknowledged = std::max(lastAcknowledged, acknowledgement);
    AckCommands(acknowledgement);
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
}
