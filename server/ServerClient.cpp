#include "server/ServerClient.h"

#include "core/DeltaRecord.h"

void DeltaRecordRelease::operator()(DeltaRecord* record) const
{
    DeltaRecord::ReleaseToPool(record);
}

void ServerClient::QueueCommand(const std::string& line)
{
    commandQueue.push_back(line);
    ++nextCommandSequence;
}

std::vector<SequencedCommand> ServerClient::TakeCommands()
{
    std::vector<SequencedCommand> commands;
    int sequence = int(nextCommandSequence - uint32_t(commandQueue.size()));
    for (std::string& line : commandQueue)
        commands.push_back({sequence++, std::move(line)});
    commandQueue.clear();
    return commands;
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
