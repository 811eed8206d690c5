// Connects the master-server client to the server host, the client and the menus.
#pragma once

class MasterServerClient;

void InstallMasterServerHooks(MasterServerClient& client);
