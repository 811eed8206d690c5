// The test master server as a program, for the checks that run games against it:
//   test_master_server PORT SECONDS [ZONE_NAME ZONE_SERVER]
// It answers on 127.0.0.1:PORT, prints a line per event, and stops by itself after SECONDS.
#include "support/TestMasterServer.h"
#include "support/UdpTestNetworkSystem.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
volatile std::sig_atomic_t g_stop = 0;
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s PORT SECONDS [ZONE_NAME ZONE_SERVER]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    // Bounded: a forgotten server ends by itself.
    if (port <= 0 || port > 65535 || seconds <= 0 || seconds > 3600)
    {
        std::fprintf(stderr, "bad port or seconds\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    UdpTestNetworkSystem net;
    net.m_localOnly = false;
    net.Start();
    TestMasterServer server(net);
    if (argc >= 5)
        server.zoneList.push_back({argv[3], argv[4]});
    server.onLog = [](const std::string& line) {
        std::printf("master server: %s\n", line.c_str());
        std::fflush(stdout);
    };
    if (!server.Open(port))
    {
        std::fprintf(stderr, "port %d could not be opened: %s\n", port, server.m_failure.c_str());
        return 1;
    }
    std::printf("master server: listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stop && std::chrono::steady_clock::now() < end)
    {
        server.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.Close();
    return 0;
}
